// Prints the compiled-in model's log-probability of each line of standard
// input (UTF-8), one number a line: what char_model_reference.py compares
// with its own reading of the model's readable form.
//   model_score thai|other|english < lines.txt
#include <cstdio>
#include <iostream>
#include <string>

#include "char_model.h"
#include "utf8.h"

int main(int argc, char** argv) {
    const std::string name = argc > 1 ? argv[1] : "thai";
    const TextModelId id = name == "other" ? kOtherLanguagesModel : name == "english" ? kEnglishModel : kThaiModel;
    const CharModel& model = TextModel(id);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::u32string text;
        if (!Utf8ToCodePoints(line, &text)) {
            std::printf("invalid\n");
            continue;
        }
        std::printf("%.6f\n", ModelScore(model, text));
    }
    return 0;
}
