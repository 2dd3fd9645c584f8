// The files of data/models/, placed as they are in the program's read-only
// data by the assembler's .incbin: no multi-megabyte array literal for the
// compiler to parse, and the files stay the one form of the data. Each blob
// gets a symbol at its start and one at its end (model_data.h). This file
// holds nothing else, so the section switch below cannot catch any code.
// TOLVANE_MODEL_DIR is the folder of the files, set by the build.
#define TOLVANE_TEXT(x) #x
#define TOLVANE_STRING(x) TOLVANE_TEXT(x)
// The C names as the assembler sees them: i686 Windows puts '_' before them.
#define TOLVANE_LABEL(name) TOLVANE_STRING(__USER_LABEL_PREFIX__) #name

#if defined(_WIN32)
#define TOLVANE_READ_ONLY ".section .rdata,\"dr\"\n"
#else
#define TOLVANE_READ_ONLY ".section .rodata\n"
#endif

#define TOLVANE_BLOB(name, file)                                     \
    __asm__(TOLVANE_READ_ONLY                                        \
            ".balign 16\n"                                           \
            ".globl " TOLVANE_LABEL(name) "\n"                       \
            TOLVANE_LABEL(name) ":\n"                                \
            ".incbin \"" TOLVANE_MODEL_DIR "/" file "\"\n"           \
            ".globl " TOLVANE_LABEL(name##_end) "\n"                 \
            TOLVANE_LABEL(name##_end) ":\n"                          \
            ".byte 0\n"                                              \
            ".text\n");

TOLVANE_BLOB(tolvane_thai_model, "thai.bin")
TOLVANE_BLOB(tolvane_other_model, "other.bin")
TOLVANE_BLOB(tolvane_english_model, "english.bin")
TOLVANE_BLOB(tolvane_thai_words, "thai_words.bin")
