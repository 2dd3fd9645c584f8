// The Thai Pattachote layout over a US keyboard, as X's keyboard layout th(pat)
// of xkb-data defines it: for each character from '!' (33) to '~' (126), the
// TIS-620 byte of the character that Pattachote puts on the same key in the
// same shift state. 81 entries are Thai (0xA1 - 0xF9) and 13 are ASCII signs;
// '_' is on two keys ('`' and '&'), every other entry once. Six Thai
// characters have no key: 0xA3 KHO KHUAT, 0xA5 KHO KHON, 0xEE YAMAKKAN,
// 0xEF FONGMAN, 0xFA ANGKHANKHU and 0xFB KHOMUT.
#pragma once

inline constexpr int kPattachoteFirst = 33;   // '!'
inline constexpr int kPattachoteLast = 126;   // '~'

inline constexpr unsigned char g_pattachoteTable[kPattachoteLast - kPattachoteFirst + 1] = {
    // entry  code typed       what the entry stands for in TIS-620
    0x2B, //  33 !              ASCII +
    0xB1, //  34 "              U+0E11 THAI CHARACTER THO NANGMONTHO
    0x2F, //  35 #              ASCII /
    0x2C, //  36 $              ASCII ,
    0x3F, //  37 %              ASCII ?
    0x5F, //  38 &              ASCII _
    0xA2, //  39 '              U+0E02 THAI CHARACTER KHO KHAI
    0x28, //  40 (              ASCII (
    0x29, //  41 )              ASCII )
    0x2E, //  42 *              ASCII .
    0x25, //  43 +              ASCII %
    0xD0, //  44 ,              U+0E30 THAI CHARACTER SARA A
    0xF1, //  45 -              U+0E51 THAI DIGIT ONE
    0xA8, //  46 .              U+0E08 THAI CHARACTER CHO CHAN
    0xBE, //  47 /              U+0E1E THAI CHARACTER PHO PHAN
    0xF0, //  48 0              U+0E50 THAI DIGIT ZERO
    0x3D, //  49 1              ASCII =
    0xF2, //  50 2              U+0E52 THAI DIGIT TWO
    0xF3, //  51 3              U+0E53 THAI DIGIT THREE
    0xF4, //  52 4              U+0E54 THAI DIGIT FOUR
    0xF5, //  53 5              U+0E55 THAI DIGIT FIVE
    0xD9, //  54 6              U+0E39 THAI CHARACTER SARA UU
    0xF7, //  55 7              U+0E57 THAI DIGIT SEVEN
    0xF8, //  56 8              U+0E58 THAI DIGIT EIGHT
    0xF9, //  57 9              U+0E59 THAI DIGIT NINE
    0xA6, //  58 :              U+0E06 THAI CHARACTER KHO RAKHANG
    0xE4, //  59 ;              U+0E44 THAI CHARACTER SARA AI MAIMALAI
    0xBF, //  60 <              U+0E1F THAI CHARACTER FO FAN
    0xF6, //  61 =              U+0E56 THAI DIGIT SIX
    0xA9, //  62 >              U+0E09 THAI CHARACTER CHO CHING
    0xCC, //  63 ?              U+0E2C THAI CHARACTER LO CHULA
    0x22, //  64 commercial at  ASCII "
    0xEB, //  65 A              U+0E4B THAI CHARACTER MAI CHATTAWA
    0xDA, //  66 B              U+0E3A THAI CHARACTER PHINTHU
    0xB0, //  67 C              U+0E10 THAI CHARACTER THO THAN
    0xD3, //  68 D              U+0E33 THAI CHARACTER SARA AM
    0xE6, //  69 E              U+0E46 THAI CHARACTER MAIYAMOK
    0xB3, //  70 F              U+0E13 THAI CHARACTER NO NEN
    0xEC, //  71 G              U+0E4C THAI CHARACTER THANTHAKHAT
    0xD7, //  72 H              U+0E37 THAI CHARACTER SARA UEE
    0xAB, //  73 I              U+0E0B THAI CHARACTER SO SO
    0xBC, //  74 J              U+0E1C THAI CHARACTER PHO PHUNG
    0xAA, //  75 K              U+0E0A THAI CHARACTER CHO CHANG
    0xE2, //  76 L              U+0E42 THAI CHARACTER SARA O
    0xCE, //  77 M              U+0E2E THAI CHARACTER HO NOKHUK
    0xC8, //  78 N              U+0E28 THAI CHARACTER SO SALA
    0xB6, //  79 O              U+0E16 THAI CHARACTER THO THUNG
    0xB2, //  80 P              U+0E12 THAI CHARACTER THO PHUTHAO
    0xEA, //  81 Q              U+0E4A THAI CHARACTER MAI TRI
    0xAD, //  82 R              U+0E0D THAI CHARACTER YO YING
    0xB8, //  83 S              U+0E18 THAI CHARACTER THO THONG
    0xC9, //  84 T              U+0E29 THAI CHARACTER SO RUSI
    0xBD, //  85 U              U+0E1D THAI CHARACTER FO FA
    0xC0, //  86 V              U+0E20 THAI CHARACTER PHO SAMPHAO
    0xC4, //  87 W              U+0E24 THAI CHARACTER RU
    0xAF, //  88 X              U+0E0F THAI CHARACTER TO PATAK
    0xD6, //  89 Y              U+0E36 THAI CHARACTER SARA UE
    0xAE, //  90 Z              U+0E0E THAI CHARACTER DO CHADA
    0xE3, //  91 [              U+0E43 THAI CHARACTER SARA AI MAIMUAN
    0xE5, //  92 \              U+0E45 THAI CHARACTER LAKKHANGYAO
    0xAC, //  93 ]              U+0E0C THAI CHARACTER CHO CHOE
    0xD8, //  94 ^              U+0E38 THAI CHARACTER SARA U
    0x2D, //  95 _              ASCII -
    0x5F, //  96 grave accent   ASCII _
    0xE9, //  97 a              U+0E49 THAI CHARACTER MAI THO
    0xD4, //  98 b              U+0E34 THAI CHARACTER SARA I
    0xC5, //  99 c              U+0E25 THAI CHARACTER LO LING
    0xA7, // 100 d              U+0E07 THAI CHARACTER NGO NGU
    0xC2, // 101 e              U+0E22 THAI CHARACTER YO YAK
    0xA1, // 102 f              U+0E01 THAI CHARACTER KO KAI
    0xD1, // 103 g              U+0E31 THAI CHARACTER MAI HAN-AKAT
    0xD5, // 104 h              U+0E35 THAI CHARACTER SARA II
    0xC1, // 105 i              U+0E21 THAI CHARACTER MO MA
    0xD2, // 106 j              U+0E32 THAI CHARACTER SARA AA
    0xB9, // 107 k              U+0E19 THAI CHARACTER NO NU
    0xE0, // 108 l              U+0E40 THAI CHARACTER SARA E
    0xCA, // 109 m              U+0E2A THAI CHARACTER SO SUA
    0xA4, // 110 n              U+0E04 THAI CHARACTER KHO KHWAI
    0xC7, // 111 o              U+0E27 THAI CHARACTER WO WAEN
    0xE1, // 112 p              U+0E41 THAI CHARACTER SARA AE
    0xE7, // 113 q              U+0E47 THAI CHARACTER MAITAIKHU
    0xCD, // 114 r              U+0E2D THAI CHARACTER O ANG
    0xB7, // 115 s              U+0E17 THAI CHARACTER THO THAHAN
    0xC3, // 116 t              U+0E23 THAI CHARACTER RO RUA
    0xB4, // 117 u              U+0E14 THAI CHARACTER DO DEK
    0xCB, // 118 v              U+0E2B THAI CHARACTER HO HIP
    0xB5, // 119 w              U+0E15 THAI CHARACTER TO TAO
    0xBB, // 120 x              U+0E1B THAI CHARACTER PO PLA
    0xE8, // 121 y              U+0E48 THAI CHARACTER MAI EK
    0xBA, // 122 z              U+0E1A THAI CHARACTER BO BAIMAI
    0xCF, // 123 {              U+0E2F THAI CHARACTER PAIYANNOI
    0xED, // 124 vertical bar   U+0E4D THAI CHARACTER NIKHAHIT
    0xC6, // 125 }              U+0E26 THAI CHARACTER LU
    0xDF, // 126 tilde          U+0E3F THAI CURRENCY SYMBOL BAHT
};
