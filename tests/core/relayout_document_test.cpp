// relayout --auto over many lines: a doubtful line judged by the lines around
// it, and the streaming that holds back no more than its window.
#include "relayout_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::u16string>;

Lines Judge(const Lines& lines) {
    RelayoutCounts counts;
    return RelayoutLinesAuto(lines, &counts);
}

}  // namespace

TEST(RelayoutDocument, ADoubtfulLineFollowsItsNeighbours) {
    // `grupo` reads as เพียน and `mugff` as ทีเดด about equally well: alone,
    // both change; amid Spanish, neither; amid Thai typed on US keys or
    // Thai that stands, both.
    const struct {
        Lines in, out;
    } cases[] = {
        {{u"grupo"}, {u"เพียน"}},
        {{u"mugff", u"", u"12:30"}, {u"ทีเดด", u"", u"12:30"}},
        {{u"Nombre del usuario", u"grupo", u"Archivo guardado"}, {u"Nombre del usuario", u"grupo", u"Archivo guardado"}},
        {{u"Nombre del usuario", u"mugff", u"Archivo guardado"}, {u"Nombre del usuario", u"mugff", u"Archivo guardado"}},
        {{u"l;ylfu8iy[ mugfu", u"grupo", u"vkdkLfu,kdg]p"}, {u"สวัสดีครับ ทีเดี", u"เพียน", u"อากาศดีมากเลย"}},
        {{u"สวัสดีครับ", u"mugff", u"อากาศดีมากเลย"}, {u"สวัสดีครับ", u"ทีเดด", u"อากาศดีมากเลย"}},
        // Two lines of words that stand against one typed wrong.
        {{u"Nombre del usuario", u"grupo", u"vkdkLfu,kdg]p", u"Archivo guardado"},
         {u"Nombre del usuario", u"grupo", u"อากาศดีมากเลย", u"Archivo guardado"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Judge(cases[i].in), cases[i].out) << "case " << i;
}

TEST(RelayoutDocument, AShortLineKeptAloneComesBackAmidLinesTypedWrong) {
    // `dbo` (กิน) and `-vicdjo` (ขอรแก่น: a line that starts like an
    // option) are kept alone; amid Thai typed on US keys they come back,
    // amid Spanish or clean Thai they stay.
    const Lines typed = {u"l;ylfu8iy[ mugfu", u"dbo", u"vkdkLfu,kdg]p", u"-vicdjo", u"ri6j'ouh0td]y[[hkoc]h;"};
    const Lines back = {u"สวัสดีครับ ทีเดี", u"กิน", u"อากาศดีมากเลย", u"ขอรแก่น", u"พรุ่งนี้จะกลับบ้านแล้ว"};
    EXPECT_EQ(Judge(typed), back);
    EXPECT_EQ(Judge({u"dbo"}), Lines{u"dbo"});
    EXPECT_EQ(Judge({u"-vicdjo"}), Lines{u"-vicdjo"});
    const Lines spanish = {u"Nombre del usuario", u"dbo", u"Archivo guardado", u"-vicdjo"};
    EXPECT_EQ(Judge(spanish), spanish);
    const Lines thai = {u"สวัสดีครับ", u"dbo", u"อากาศดีมากเลย"};
    EXPECT_EQ(Judge(thai), thai);
}

TEST(RelayoutDocument, HoldsBackNoMoreThanItsWindow) {
    // A doubtful line is handed on once kWindowLines lines follow it, or once
    // the lines held pass kWindowUnits; the lines after it follow in order.
    RelayoutDocument document;
    Lines out;
    const DocumentOutput keep = [&](const std::u16string& text, const std::string& end) {
        out.push_back(text + std::u16string(end.begin(), end.end()));
        return true;
    };
    ASSERT_TRUE(RelayoutDocumentLine(&document, u"grupo", "\n", keep));
    for (size_t i = 0; i < kWindowLines; ++i) {
        EXPECT_TRUE(out.empty());
        ASSERT_TRUE(RelayoutDocumentLine(&document, u"Nombre del usuario", "\n", keep));
    }
    ASSERT_EQ(out.size(), kWindowLines + 1);
    EXPECT_EQ(out[0], u"grupo\n");
    EXPECT_EQ(document.held.size(), 0u);

    out.clear();
    ASSERT_TRUE(RelayoutDocumentLine(&document, u"grupo", "", keep));
    ASSERT_TRUE(RelayoutDocumentLine(&document, std::u16string(kWindowUnits, u'-'), "", keep));
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], u"grupo");
    ASSERT_TRUE(RelayoutDocumentEnd(&document, keep));
    EXPECT_EQ(out.size(), 2u);
}
