// The VISA resource expressions of viFindRsrc.
#include "visa/rsrc_pattern.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(ResourcePattern, MatchesWholeNamesIgnoringCase) {
    const Case cases[] = {
        {"?*INSTR", "GPIB0::5::INSTR", true},
        {"?*INSTR", "ASRL3::INSTR", true},
        {"?*INSTR", "TCPIP0::127.0.0.1::5025::SOCKET", false},
        {"?*INSTR", "INSTR", true}, // '?*' is any run of characters, the empty one too
        {"?INSTR", "INSTR", false}, // '?' alone needs one character
        {"?*instr", "dov0::1::Instr", true},
        {"GPIB0::5::INSTR", "GPIB0::15::INSTR", false}, // the whole name must match
        {"GPIB0::5::INSTR", "GPIB0::5::INSTR::X", false},
        {"TCPIP0::127.0.0.1::?*", "TCPIP0::127.0.0.1::5025::SOCKET", true},
        {"TCPIP0::127.0.0.1::?*", "TCPIP0::127a0a0a1::5025::SOCKET", false}, // '.' is literal
        {"ASRL[0-9]*::INSTR", "ASRL12::INSTR", true},
        {"ASRL[0-9]*::INSTR", "ASRLx::INSTR", false},
        {"ASRL[^3]::INSTR", "ASRL3::INSTR", false},
        {"ASRL[^3]::INSTR", "ASRL4::INSTR", true},
        {"(GPIB|DOV)?*INSTR", "DOV0::1::INSTR", true},
        {"(GPIB|DOV)?*INSTR", "ASRL1::INSTR", false},
        {"GPIB?*|DOV?*", "DOV0::1::INSTR", true}, // '|' splits the whole expression
        {"GPIB?*|DOV?*", "ASRL1::INSTR", false},
        {"A+B", "AAB", true},
        {"A+B", "B", false},
        {"(AB)+", "ABAB", true},
        {"(AB)+", "ABA", false},
        {"X\\?*", "X??", true}, // an escaped '?' is a question mark
        {"X\\?*", "Xab", false},
        {"A*+", "AAA", true},   // repeated quantifiers collapse
        {"A\\*+", "A**", true}, // '+' repeats the escaped '*'
        {"[*]+", "***", true},
        {"a^b$c", "A^B$C", true}, // other characters stand for themselves
    };
    for (const Case& c : cases) {
        QRegularExpression re;
        ASSERT_TRUE(visa::compileResourcePattern(c.pattern, &re)) << c.pattern;
        EXPECT_EQ(re.match(c.name).hasMatch(), c.matches) << c.pattern << " vs " << c.name;
    }
}

TEST(ResourcePattern, RejectsMalformedExpressions) {
    for (const char* bad : {"", "*INSTR", "+", "?*|*", "[abc", "[]", "(abc", "abc)", "()", "a\\",
                            "?*INSTR{VI_ATTR_INTF_NUM==0}"}) {
        QRegularExpression re;
        EXPECT_FALSE(visa::compileResourcePattern(bad, &re)) << bad;
    }
}

} // namespace
