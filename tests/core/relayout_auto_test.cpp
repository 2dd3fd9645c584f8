// relayout --auto's judging, line by line and run by run: what it puts back
// from real-looking text, and what it must leave as it is. Each typed form is
// the meant text put through the Kedmanee (or Pattachote) keys by hand.
#include "relayout_auto.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

struct AutoCase {
    const char16_t* line;
    const char16_t* expected;
};

std::u16string Auto(const char16_t* line, RelayoutCounts* counts, KeyLayout layout = kKedmanee) {
    return RelayoutLineAuto(line, counts, layout);
}

void ExpectAll(const AutoCase* cases, size_t count, KeyLayout layout = kKedmanee) {
    for (size_t i = 0; i < count; ++i) {
        RelayoutCounts counts;
        EXPECT_EQ(Auto(cases[i].line, &counts, layout), cases[i].expected) << "case " << i;
    }
}

}  // namespace

TEST(RelayoutAuto, PutsBackRealLookingThaiTypedOnUsKeys) {
    const AutoCase cases[] = {
        {u"l;ylfu", u"สวัสดี"},
        {u"4kKkwmp", u"ภาษาไทย"},
        {u"sb;Fsppp djvoovooo", u"หิวโหยยย ก่อนนอนนน"},             // repeated letters
        {u"royd'kow,jgsocotoeg]p8jt", u"พนักงานไม่เหนแนะนำเลยค่ะ"},    // a typo (เหน), no space
        {u"9kp]t vbvb", u"ตายละ อิอิ"},                              // slang
        {u"wxdbooodyo,yhppppp~", u"ไปกินนนกันมั้ยยยยย~"},            // '~' that no key types
        {u"xjtwxxbfd]jv'=viN8gmv,ouhdyo\U0001F60A\U0001F60A",
         u"ป่ะไปปิดกล่องชอร์คเทอมนี้กัน\U0001F60A\U0001F60A"},         // emoji typed as they are
        {u"g8pcr]o0twxdbogvH,g88ogfup;\"\"\"c9jw,j,u9y'8N",
         u"เคยแพลนจะไปกินเอ็มเคคนเดียว...แต่ไม่มีตังค์"},               // "..." on the key of '"'
        {u"Zlj;omuj.=hX", u"(ส่วนที่ใช้)"},                           // brackets from Kedmanee's keys
        {u"ik8k-v'myh's,f3w,ji;,8jklj'28jk9bf9yh' ot8iy[",
         u"ราคาของทั้งหมด-ไม่รวมค่าส่ง/ค่าติดตั้ง นะครับ"},                   // '-' and '/' on the keys of 3 and 2
        {u"fu,kd q", u"ดีมาก ๆ"},                                     // a one-letter run follows its neighbour
        {u"5555 l;ylfu", u"5555 สวัสดี"},                             // 5555 stays: a number
        {u"8jkmuj.=hwfh: gzip, xz", u"ค่าที่ใช้ได้: gzip, xz"},           // a colon, not ซ
        {u"c8jclf'-yho9vodkime'kogmjkoyho - w,j9hv'me0ib'",
         u"แค่แสดงขั้นตอนการทำงานเท่านั้น - ไม่ต้องทำจริง"},                  // a dash alone stays
    };
    ExpectAll(cases, std::size(cases));
}

TEST(RelayoutAuto, PutsBackEnglishTypedOnKedmaneeKeys) {
    const AutoCase cases[] = {
        {u"้ำสสน ะ้ำพำ", u"hello there"},
        {u"็ำสสน, ะ้ำพำ!", u"Hello, there!"},                        // signs typed as they are
        {u"ะ้ำ ้ำสย ิีะะนื", u"the help button"},
        {u"--้ำสย แีพพำืะสั-รืหะฟสสำก", u"--help currently-installed"},  // hyphens typed right
        {u"ะ้ำ อำพหรนื /ใจ", u"the version 2.0"},                    // a digit's key gives '/'
        // Signs that the Thai layout's keys give turn too: ')' is on X,
        // '.' on the quotation mark, '"' on W.
        {u"ำืแนกำ ฎฮฎ) รืหะพีแะรนืห", u"encode EVEX instructions"},
        {u"ยฟเำ .์นะำห ดนพ \"รืกนไห ีหำพห. ดนพ กำะฟรสหใ", u"page \"Notes for Windows users\" for details."},
    };
    ExpectAll(cases, std::size(cases));
}

TEST(RelayoutAuto, LinesSwitchedAtASpace) {
    const AutoCase cases[] = {
        {u"ผมลอ z,]v", u"ผมลอ ผมลอ"},                                // the last run stays wrong no more
        {u"l;ylfu hello", u"สวัสดี hello"},
        {u"Facebook wxdbo", u"Facebook ไปกิน"},                      // Thai after an English word
        {u"gxbf %s w,jwfh", u"เปิด %s ไม่ได้"},                        // a message with a conversion
        {u"ภาษาไทย ้ำสสน ไนพสก", u"ภาษาไทย hello world"},
        {u"ฉันชอบกิน dbo,kd lyl", u"ฉันชอบกิน กินมาก สัส"},
        {u"please read ะ้ำ ทฟืีฟส ดรพหะ", u"please read the manual first"},
        // A one- or two-letter run at the switch goes with the words it
        // reads best beside: of, a, if, to and by are English here.
        {u"increase the size นด ันีพ ิรืฟพรำหใ", u"increase the size of your binaries."},
        {u"นยำืรืเ ฟ data connection", u"opening a data connection"},
        {u"retry even if แนืืำแะรนื รห พำดีหำก", u"retry even if connection is refused"},
        {u"save it ะน กรหา", u"save it to disk"},
        {u"by กยาเ๗ใ", u"by dpkg)."},
        // Short Thai runs either side of the switch.
        {u"9njoq ไปกินข้าวกัน", u"ตื่นๆ ไปกินข้าวกัน"},
        {u"gvv จบ", u"เออ จบ"},
        {u"rjv ๆพาไปหน่อย", u"พ่อ ๆพาไปหน่อย"},
        {u"ไม่ทัน 0[ot", u"ไม่ทัน จบนะ"},
        // A short Thai word before Thai typed on US keys stays: read as
        // English (cd, =,) it would need the layout to change between two
        // wrong runs.
        {u"แก wxwso,k", u"แก ไปไหนมา"},
        {u"ชม =,r^j", u"ชม ชมพู่"},
        {u"เค dbo-hk;py'", u"เค กินข้าวยัง"},
        {u"อด l;p,kd", u"อด สวยมาก"},
    };
    ExpectAll(cases, std::size(cases));
}

TEST(RelayoutAuto, LeavesRightTextAsItIs) {
    const AutoCase cases[] = {
        {u"สวัสดี hello world", u"สวัสดี hello world"},
        {u"The quick brown fox, isn't it?", u"The quick brown fox, isn't it?"},
        {u"This is a test", u"This is a test"},                         // 'a' is ฟ under US keys
        {u"It was late", u"It was late"},                               // 'was' is ไฟห
        {u"ดี ๆ นะ", u"ดี ๆ นะ"},                                        // ๆ is q under Kedmanee
        {u"ไม่สามารถเปิดแฟ้ม %s ได้", u"ไม่สามารถเปิดแฟ้ม %s ได้"},
        // Identifiers and names among English words.
        {u"the unary minus", u"the unary minus"},
        {u"call sigqueue() to send it", u"call sigqueue() to send it"},
        {u"section .vframe is read", u"section .vframe is read"},
        {u"APLX is an interpreter", u"APLX is an interpreter"},
        {u"so m68k, et al, will rebuild", u"so m68k, et al, will rebuild"},
        {u"grep -vf w w", u"grep -vf w w"},
        {u"Thanks to Somchai Jaidee", u"Thanks to Somchai Jaidee"},
        {u"about x8r8g8b8 pictures", u"about x8r8g8b8 pictures"},
        {u"Updated translations (cs,de,es,fr)", u"Updated translations (cs,de,es,fr)"},
        {u"usage: [-o OPTIONS] [-p PATH] [-c]", u"usage: [-o OPTIONS] [-p PATH] [-c]"},
        {u"Continue? [J/n]", u"Continue? [J/n]"},
        {u"msbd >= lsbd", u"msbd >= lsbd"},
        {u"gGaAuUrRbB", u"gGaAuUrRbB"},
        {u"^[yYjJ] [vaikimisi=N]", u"^[yYjJ] [vaikimisi=N]"},
        {u"0x1000203fdac0: f9 f9 f9 00 00 f9", u"0x1000203fdac0: f9 f9 f9 00 00 f9"},
        // A line of one short run, or one option, shows no layout.
        {u"crh", u"crh"},
        {u"-mdvbf", u"-mdvbf"},
        {u"พนนะ", u"พนนะ"},
        // Runs of one or two letters, or with no letter, are no evidence
        // alone: fd (ดก), mv (ทอ), 57' (ถึง), q (ๆ).
        {u"fd mv", u"fd mv"},
        {u"57'", u"57'"},
        {u"q", u"q"},
        // Numbers, URLs, e-mail, hashtags and mentions.
        {u"5555", u"5555"},
        {u"3.14 1,000 12:30 50% (1)", u"3.14 1,000 12:30 50% (1)"},
        {u"https://l;ylfu.com www.l;ylfu.com l;ylfu@mail.com #l;ylfu @l;ylfu",
         u"https://l;ylfu.com www.l;ylfu.com l;ylfu@mail.com #l;ylfu @l;ylfu"},
        // Other scripts, and characters the other layout lacks.
        {u"Привет мир 日本語 café", u"Привет мир 日本語 café"},
        {u"~/.l;ylfu", u"~/.l;ylfu"},
        {u"๏l;ylfu", u"๏l;ylfu"},
        {u"*** verify command ***", u"*** verify command ***"},
        // Spaces, tabs and a CR before the LF stay where they are.
        {u"  l;ylfu\thello  \r", u"  สวัสดี\thello  \r"},
        {u"", u""},
    };
    ExpectAll(cases, std::size(cases));
}

TEST(RelayoutAuto, LeavesOtherLatinScriptLanguagesAsTheyAre) {
    // Words of other languages in plain ASCII may each read a little better
    // as Thai (grupo as เพียน): several such runs that gain little, or runs
    // beside words that clearly read as they are, stay.
    const AutoCase cases[] = {
        {u"%s: el grupo %s es un grupo NIS", u"%s: el grupo %s es un grupo NIS"},
        {u"Fin de grupo sin inicio de grupo", u"Fin de grupo sin inicio de grupo"},
        {u"Emprego: sg grupo [[-c] orde]", u"Emprego: sg grupo [[-c] orde]"},
        {u"v \u00bb ou \u00ab\u00a0zve64d\u00a0\u00bb ou \u00ab\u00a0zve32f",
         u"v \u00bb ou \u00ab\u00a0zve64d\u00a0\u00bb ou \u00ab\u00a0zve32f"},
        {u"s = 7 bitov, S = 8 bitov, {b,l} = 16 bitov, {B,L} = 32 bitov",
         u"s = 7 bitov, S = 8 bitov, {b,l} = 16 bitov, {B,L} = 32 bitov"},
        // Beside an identifier in capitals, or words that read as they are.
        {u"ID de grupo", u"ID de grupo"},
        {u"  ,,t'' dla sygnatur zaufania (tsign) albo ,,nr'' dla sygnatur nie",
         u"  ,,t'' dla sygnatur zaufania (tsign) albo ,,nr'' dla sygnatur nie"},
        {u"-ot -l'yi kabul etmiyor", u"-ot -l'yi kabul etmiyor"},
        {u"vyp (0.00/%ld/%d)", u"vyp (0.00/%ld/%d)"},                // beside a printf conversion
    };
    ExpectAll(cases, std::size(cases));
}

TEST(RelayoutAuto, PattachoteBothWays) {
    const AutoCase cases[] = {
        {u"mogmuh", u"สวัสดี"},
        {u"VjTj;se", u"ภาษาไทย"},
        {u"hello mogmuh", u"hello สวัสดี"},
        {u"The quick brown fox, isn't it?", u"The quick brown fox, isn't it?"},
        {u"สวัสดี hello world", u"สวัสดี hello world"},
        // Names that read as Thai through Pattachote's keys, and numbers in
        // Thai digits, which its keys give for ASCII digits.
        {u"Karen, S'gaw", u"Karen, S'gaw"},
        {u"Mro, Mru", u"Mro, Mru"},
        {u"(ดร.เพชร เท่-เหนือ-ไทย) ๒๘๑๑๖๐", u"(ดร.เพชร เท่-เหนือ-ไทย) ๒๘๑๑๖๐"},
        {u"บัตรราคา ๒,๐๐๐ บาท ๔,๐๐๐ บาท และ ๖,๐๐๐ บาท", u"บัตรราคา ๒,๐๐๐ บาท ๔,๐๐๐ บาท และ ๖,๐๐๐ บาท"},
    };
    ExpectAll(cases, std::size(cases), kPattachote);
}

TEST(RelayoutAuto, CountsTheRunsItChangesByDirection) {
    RelayoutCounts counts;
    Auto(u"l;ylfu 4kKkwmp", &counts);
    Auto(u"้ำสสน ะ้ำพำ", &counts);
    Auto(u"hello สวัสดี", &counts);
    EXPECT_EQ(counts.toThai, 2u);
    EXPECT_EQ(counts.toEnglish, 2u);
}

TEST(RelayoutAuto, ALinePutBackStandsWhenJudgedAgain) {
    // Runs whose reading keeps some units as typed (`[`, which no key of the
    // Thai layout gives, beside ื) read otherwise the other way round: such a
    // line is judged again before it is put back, and it stays put. An emoji
    // stays as it is either way round, and neither score weighs it. Keys that
    // read as the signs the Thai layout gives (`-` on 3, `?` on M) leave the
    // run another reading the other way round, its Thai alone.
    const char16_t* lines[] = {u"gxhcaะ่หF       F   [[[[[[[[[ื[[ dies,", u"l;ylfu 4kKkwmp hello", u"้ำสสน ะ้ำพำ",
                               u"l;ylfu\U0001F600 8iy[", u"\u201Cl;ylfu\u201D 8iy[\U0001F64F\U0001F64F",
                               u"ik8k-v'myh's,f3w,ji;,8jklj'28jk9bf9yh' ot8iy[", u"-kpc]h;Z-v'cmhXM8iy["};
    for (size_t i = 0; i < std::size(lines); ++i) {
        RelayoutCounts counts, again;
        const std::u16string once = Auto(lines[i], &counts);
        EXPECT_EQ(Auto(once.c_str(), &again), once) << "case " << i;
        EXPECT_EQ(JudgeLineAuto(lines[i]).text, JudgeLineAutoGeneral(lines[i]).text) << "case " << i;
    }
    RelayoutCounts counts;
    EXPECT_EQ(Auto(u"l;ylfu\U0001F600 8iy[", &counts), u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\U0001F600 \u0E04\u0E23\u0E31\u0E1A");
    // A run put back whole between neutral units (here lone halves of
    // surrogate pairs) is judged again with the line: what its neighbours
    // gain beside it may move the line the other way round.
    const char16_t units[] = {
        0x006F, 0x0020, 0x0020, 0x0020, 0x0020, 0xDC00, 0x0E4E, 0xDC00, 0x0040, 0xDC00, 0xDC00, 0x0020,
        0xDC00, 0x0020, 0xDC00, 0x0020, 0x004F, 0x0020, 0xDC00, 0x0020, 0x0023, 0x0E30, 0x0E30, 0x0E19,
        0xDC00, 0x0020, 0xDC00, 0x0020, 0xDC00, 0x0020, 0x004F, 0x0020, 0xDC00, 0x0E30, 0x0E19, 0xDC00,
        0x0020, 0xDC00, 0x0020, 0xDC00, 0x0020, 0x004F, 0x0020, 0xDC00, 0x0020, 0x0023, 0x005B, 0x0020,
        0xDC00, 0x0020, 0xDC00, 0x0020, 0xDC00, 0x0020, 0x0020, 0x0021, 0xDC00, 0xDC00, 0x0020, 0x0020,
        0xDC00, 0x0020, 0x0021, 0xDC00, 0xDC00, 0x0020, 0x0020, 0x0021, 0xDC00, 0x0020, 0x0020, 0xDC00,
        0x0E4E, 0xDC00, 0x0040, 0xDC00, 0x0020, 0x0027,
    };
    const std::u16string line(units, std::size(units));
    RelayoutCounts once, again;
    const std::u16string out = RelayoutLineAuto(line, &once);
    EXPECT_EQ(RelayoutLineAuto(out, &again), out);
    EXPECT_EQ(JudgeLineAuto(line).text, JudgeLineAutoGeneral(line).text);
    // Runs put back whole (ห้ำ as she, ้ as h), each gaining, beside runs left
    // as they were that read right alone (tssssso, $): judged again, what
    // those gain beside their neighbours turns them, so the line stays as
    // typed, as the general course leaves it.
    const char16_t mixed[] = {
        0x0E2B, 0x0E49, 0x0E33, 0x0020, 0x0E49, 0x0020, 0x0020, 0x0020, 0x0020, 0x0040, 0x0020, 0x0020, 0x0028,
        0x0020, 0x0020, 0x0024, 0x0020, 0x0020, 0xDC00, 0xDC00, 0x0079, 0x0E19, 0x0E30, 0x0040, 0x0E30, 0x002A,
        0xDC00, 0x002E, 0x0020, 0x0E01, 0x004F, 0x0020, 0x0074, 0x0073, 0x0073, 0x0073, 0x0073, 0x0073, 0x006F,
    };
    const std::u16string typed(mixed, std::size(mixed));
    RelayoutCounts first, second;
    const std::u16string back = RelayoutLineAuto(typed, &first);
    EXPECT_EQ(back, typed);
    EXPECT_EQ(RelayoutLineAuto(back, &second), back);
    const JudgedLine fast = JudgeLineAuto(typed), general = JudgeLineAutoGeneral(typed);
    EXPECT_EQ(fast.text, general.text);
    EXPECT_EQ(fast.evidence, general.evidence);
    // A run put back whose keys read as the Thai layout's signs (`[[[di!` as
    // บบบกร+) without coming far ahead: judged again, it is weighed on all its
    // readings, not taken as far behind.
    const char16_t signs[] = {
        0x0067, 0x0020, 0x0046, 0x0020, 0x0020, 0x005B, 0x005B, 0x005B, 0x0E37, 0x0020, 0x0020, 0x0020, 0x005B,
        0x005B, 0x005B, 0x0E37, 0x0020, 0x0020, 0x0020, 0x005B, 0x005B, 0x005B, 0x0E37, 0x0020, 0x0020, 0x0020,
        0x005B, 0x005B, 0x005B, 0x0E37, 0x005B, 0x005B, 0x0E19, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0051,
        0x0020, 0x0020, 0x0021, 0x0020, 0x005B, 0x005B, 0x005B, 0x0E37, 0x005B, 0x005B, 0x0020, 0x0068, 0x005B,
        0x005B, 0x005B, 0x005B, 0x005B, 0x0E37, 0x005B, 0x005B, 0x0020, 0x005B, 0x005B, 0x005B, 0x0064, 0x0069,
        0x0021, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x005B, 0x005B, 0x005B, 0x0E37, 0x0020,
        0x0020, 0x0020, 0x005B, 0x0020, 0x005B, 0x005B, 0x005B, 0x0E37, 0x0020, 0x0020, 0x0020, 0x005B, 0x005B,
        0x005B, 0x0E37, 0x005B, 0x005B, 0x0020, 0x005B, 0x005B, 0x005B, 0x005B, 0x005B, 0x0E37, 0x0E01, 0x005B,
        0x005B, 0x0020, 0x005B, 0x005B, 0x005B, 0x0064, 0x0069, 0x0065, 0x0073, 0x002C,
    };
    const std::u16string keyed(signs, std::size(signs));
    RelayoutCounts third, fourth;
    const std::u16string put = RelayoutLineAuto(keyed, &third);
    EXPECT_EQ(RelayoutLineAuto(put, &fourth), put);
    EXPECT_EQ(JudgeLineAuto(keyed).text, JudgeLineAutoGeneral(keyed).text);
}

TEST(RelayoutAuto, RunsOfEveryShapeAreJudgedInOnePassAsTheGeneralCourseJudgesThem) {
    // A plain run of US keys is tested for what it protects and for an
    // identifier only where what it holds lets one of their tests hold. Runs
    // of each kind the tests look for, and runs of Thai typed on US keys that
    // come near (commas for ม, `[` for บ, capitals, digits for ค ต จ),
    // amid Thai typed on US keys: the one-pass judging and the general course
    // must agree on each.
    const char16_t* runs[] = {
        u"LABEL", u"ID", u"x8r8g8b8", u"m68k", u"v6", u"cs,de,es,fr", u"(cs,de,es,fr),", u"[-t]", u"r[ab][f].",
        u"[J/n]", u"sigqueue()", u"^[yY]", u"f9", u"jjjj", u"gGaAuU", u"`ls`", u"-", u"::", u"www.l;ylfu",
        u"WWW.l;ylfu", u"#l;ylfu", u"@l;ylfu", u"50%", u"12:30", u"3.14", u"(1)", u"%s:", u"\\n", u"https://l;ylfu",
        u"ik8k-v'myh's,f3w,ji;,8jklj'28jk9bf9yh'", u"8iy[", u"wfh]", u"]wx", u"t8i8u8o8", u"uuuu", u"l;ylfu()",
        u"l,l,l,l", u"Fhdkp", u"AbAbAb", u"9090", u"w,jgs", u"#", u"~l;ylfu",
    };
    for (size_t i = 0; i < std::size(runs); ++i) {
        const std::u16string line = u"l;ylfu " + std::u16string(runs[i]) + u" 8iy[ wfhkp";
        const JudgedLine fast = JudgeLineAuto(line), general = JudgeLineAutoGeneral(line);
        EXPECT_EQ(fast.text, general.text) << "case " << i;
        EXPECT_EQ(fast.evidence, general.evidence) << "case " << i;
    }
}

TEST(RelayoutAuto, RunsMetAgainAreJudgedAsWhenFirstMet) {
    // Short runs met more than once are kept from line to line and taken
    // when met again: under each layout, judged at most (a line put back,
    // judged again) or not. Lines of words that come back, typed right, on
    // the other layout's keys, or switched at a space, judged three times
    // over (a run is kept on its second meeting and taken on its third),
    // come out as the general course judges them, and as they came out
    // before anything was kept.
    const char16_t* lines[] = {
        u"Save the file as", u"the file is saved", u"l;ylfu 8iy[ wfhkp", u"wfhkp l;ylfu 8iy[", u"l;ylfu the file",
        u"the file 8iy[ wfhkp", u"ะ้ำ ดรสำ รห", u"ะ้ำ ดรสำ save", u"save ะ้ำ ดรสำ", u"Mro Mru ไปกิน",
        u"a b c", u"ๆ ๆ", u"fb fb fb",
    };
    const KeyLayout layouts[] = {kKedmanee, kPattachote};
    std::vector<JudgedLine> first[2];
    for (int k = 0; k < 2; ++k) {
        RelayoutForgetKeptRuns();
        for (const char16_t* line : lines) first[k].push_back(JudgeLineAuto(line, layouts[k]));
    }
    // Both layouts in turn: a run kept under one is not the other's.
    for (int pass = 1; pass < 3; ++pass) {
        for (int k = 0; k < 2; ++k) {
            for (size_t i = 0; i < std::size(lines); ++i) {
                const JudgedLine again = JudgeLineAuto(lines[i], layouts[k]);
                const JudgedLine general = JudgeLineAutoGeneral(lines[i], layouts[k]);
                const std::string where = "case " + std::to_string(i) + ", layout " + std::to_string(k);
                EXPECT_EQ(again.text, first[k][i].text) << where;
                EXPECT_EQ(again.evidence, first[k][i].evidence) << where;
                EXPECT_EQ(again.text, general.text) << where;
                EXPECT_EQ(again.evidence, general.evidence) << where;
                EXPECT_EQ(again.heldBack, general.heldBack) << where;
            }
        }
    }
}

TEST(RelayoutAuto, CutsRunsAtEverySpaceAndTab) {
    // Runs are cut wherever a space or a tab stands, four units or fewer
    // from the line's start or from a unit past ASCII (an emoji's halves).
    for (size_t pad = 0; pad < 5; ++pad) {
        for (const char16_t* separator : {u" ", u"\t", u"  \t"}) {
            const std::u16string typed = std::u16string(pad, u' ') + u"l;ylfu" + separator + u"8iy[\U0001F600" +
                                         separator + u"ot" + separator + u"l;ylfu";
            const std::u16string meant = std::u16string(pad, u' ') + u"สวัสดี" + separator + u"ครับ\U0001F600" +
                                         separator + u"นะ" + separator + u"สวัสดี";
            RelayoutCounts counts;
            EXPECT_EQ(RelayoutLineAuto(typed, &counts), meant) << "pad " << pad;
            EXPECT_EQ(counts.toThai, 4u) << "pad " << pad;
        }
    }
}
