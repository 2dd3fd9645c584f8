// Real Thai posts for the repair's measures: the social-media posts of the
// project's corpus (thai-social.txt), one a line, split the way the Thai
// model's trainer splits them into the lines it learns from and the lines
// held back, which only the measures read.
#pragma once

#include <string>
#include <vector>

// Every post, in the file's order; empty if the file cannot be read.
const std::vector<std::string>& ThaiPosts();

// Whether post number `index` (0-based, in the file's order) is held back
// from the model's training.
bool IsHeldBackPost(size_t index);

// The posts held back, and those trained on.
std::vector<std::string> HeldBackPosts();
std::vector<std::string> TrainingPosts();
