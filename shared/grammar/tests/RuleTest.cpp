// Grammar rules: the parse protocol, the combinators over a token stream and
// the stream that belongs to each parse.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "shared/grammar/QzPa0Rul.h"
#include "shared/grammar/tests/ScanFixture.h"

namespace {

using grammar_test::TestLexicon;
using grammar_test::TextFile;

// A scanned text: words cut at blanks.
class Stream {
public:
    // Scans at once, so the cursor already stands on the first word when a rule gets the stream.
    explicit Stream(const std::string& text) : file_(text) {
        scan_.Scan(&lexicon_, file_.File(), 100);
    }
    // The Stream keeps ownership, so it must outlive each parse that reads from it.
    QzPa0Gsc_CGeneralScan* Get() { return &scan_; }
    std::string Current() {
        const QzPa0Tok_CToken* t = scan_.Current();
        return t ? t->GetText() : "<none>";
    }

private:
    // The order matters: the scan is given pointers to the lexicon and the file, so it is declared
    // last and destroyed first.
    TestLexicon lexicon_{{" "}, {}};
    TextFile file_;
    QzPa0Gsc_CGeneralScan scan_;
};

// Returns 1 for a match and 0 for a failure. It does not rewind, so a parse starts wherever the
// last one on that stream stopped.
int32_t ParseOn(QzPa0Rul_CRule& rule, Stream& stream) {
    rule.PutScan(stream.Get());
    return rule.Parse();
}

// Combinators hold pointers to their operands, so each test declares its terminals before the rule
// that joins them.
struct Terminals {
    QzPa0Ter_CTerminal a{"A"}, b{"B"};
};

// A failed sequence does not put the cursor back: on "A C" the A stays consumed and the cursor is
// left on C, the token that did not fit.
TEST(RuleTest, Concatenation) {
    Terminals t;
    QzPa0Cnc_CConcat ab(t.a.Join(t.b));
    Stream match("A B"), fail("A C");
    EXPECT_EQ(ParseOn(ab, match), 1);
    EXPECT_EQ(match.Current(), "");
    EXPECT_EQ(ParseOn(ab, fail), 0);
    EXPECT_EQ(fail.Current(), "C");
    EXPECT_EQ(ab.GetResult(), 0);
}

TEST(RuleTest, Alternative) {
    Terminals t;
    QzPa0Uni_CUnion either(t.a.Join(t.b));
    Stream s("B"), none("C");
    EXPECT_EQ(ParseOn(either, s), 1);
    EXPECT_EQ(s.Current(), "");
    EXPECT_EQ(ParseOn(either, none), 0);
    EXPECT_EQ(none.Current(), "C");
}

// No repetition at all is also a match: on "B" the result is 1 and nothing is consumed.
TEST(RuleTest, RepetitionOfOneOperand) {
    Terminals t;
    QzPa0Cls_CClosure many(t.a);
    Stream s("A A B"), empty("B");
    EXPECT_EQ(ParseOn(many, s), 1);
    EXPECT_EQ(s.Current(), "B");
    EXPECT_EQ(ParseOn(many, empty), 1);
    EXPECT_EQ(empty.Current(), "B");
}

// A round that has begun must be completed. The first round takes A B, the second takes A and
// meets C, and the whole rule fails instead of stopping after the first round.
TEST(RuleTest, RepetitionFailingHalfWayFails) {
    Terminals t;
    QzPa0Cls_CClosure many(t.a.Join(t.b));
    Stream s("A B A C");
    EXPECT_EQ(ParseOn(many, s), 0);
    EXPECT_EQ(s.Current(), "C");
}

// Absent means that the first operand does not match. Once A has matched, the missing B makes the
// option fail.
TEST(RuleTest, Option) {
    Terminals t;
    QzPa0Opt_COption maybe(t.a.Join(t.b));
    Stream half("A C"), absent("C");
    EXPECT_EQ(ParseOn(maybe, half), 0);
    EXPECT_EQ(half.Current(), "C");
    EXPECT_EQ(ParseOn(maybe, absent), 1);
    EXPECT_EQ(absent.Current(), "C");
}

// With nothing to match, three of them succeed and the union fails because no alternative fits.
// None moves the cursor, so one stream serves all four.
TEST(RuleTest, CombinatorsWithoutOperands) {
    Stream s("A");
    QzPa0Cls_CClosure closure;
    QzPa0Opt_COption option;
    QzPa0Cnc_CConcat concat;
    QzPa0Uni_CUnion uni;
    EXPECT_EQ(ParseOn(closure, s), 1);
    EXPECT_EQ(ParseOn(option, s), 1);
    EXPECT_EQ(ParseOn(concat, s), 1);
    EXPECT_EQ(ParseOn(uni, s), 0);
    EXPECT_EQ(s.Current(), "A");
}

TEST(RuleTest, TerminalComparesExactly) {
    QzPa0Ter_CTerminal endIf("END_IF");
    Stream lower("end_if"), upper("END_IF");
    EXPECT_EQ(ParseOn(endIf, lower), 0);
    EXPECT_EQ(ParseOn(endIf, upper), 1);
}

// Chained joins list the operands from left to right, and the list holds the addresses of the
// original rules, not copies.
TEST(RuleTest, JoinGathersOperands) {
    QzPa0Ter_CTerminal a("a"), b("b"), c("c");
    QzPa0Cnc_CConcat abc(a.Join(b).Join(c));
    EXPECT_EQ(abc.GetOperands(), (std::vector<QzPa0Rul_CRule*>{&a, &b, &c}));
    QzPa0Cnc_CConcat one(a);
    EXPECT_EQ(one.GetOperands(), (std::vector<QzPa0Rul_CRule*>{&a}));
    EXPECT_EQ(abc.GetName(), "QzPa0Cnc_CConcat");
}

// A rule of a grammar: installs "A" then "B" on its first parse and counts
// the calls of the protocol.
class CountingRule : public QzPa0Rul_CRule {
public:
    // Relies on a_ and b_ being declared before ab_, since members are built in that order.
    CountingRule() : ab_(a_.Join(b_)) {}
    void Begin() override {
        ++begins;
        WriteParam(&ab_);
    }
    void Accept() override { ++accepts; }
    void Reject() override {
        ++rejects;
        // Reads the text while the cursor is still on the token that stopped the parse.
        rejectedOn = GetTokText();
    }
    int begins = 0, accepts = 0, rejects = 0;
    std::string rejectedOn;

private:
    QzPa0Ter_CTerminal a_{"A"}, b_{"B"};
    QzPa0Cnc_CConcat ab_;
};

// The second Parse has no new PutScan: it keeps the stream and goes on after the first "A B". It
// takes A, fails on X and is rejected, while the rule built by Begin is reused.
TEST(RuleTest, ParseProtocolBuildsOnceAndAcceptsOrRejects) {
    CountingRule rule;
    Stream twice("A B A X");
    EXPECT_EQ(ParseOn(rule, twice), 1);
    EXPECT_EQ(rule.Parse(), 0);
    EXPECT_EQ(rule.begins, 1);
    EXPECT_EQ(rule.accepts, 1);
    EXPECT_EQ(rule.rejects, 1);
    EXPECT_EQ(rule.rejectedOn, "X");
}

TEST(RuleTest, WithoutStreamNothingMoves) {
    QzPa0Ter_CTerminal a("A");
    EXPECT_EQ(a.GetCurrentToken(), nullptr);
    EXPECT_EQ(a.GetTokText(), "");
    a.GetTok();
    EXPECT_EQ(a.Parse(), 0);
}

// A rule that runs a whole second parse over another text while the first
// one is half-way: each parse keeps its own stream.
class NestedParseRule : public QzPa0Rul_CRule {
public:
    // Leaves the outer stream alone and always succeeds, so only inner tells how the nested parse
    // went; -1 means it never ran.
    explicit NestedParseRule(Stream& other) : other_(other) {}
    int32_t Recognize() override {
        QzPa0Ter_CTerminal x("X"), y("Y");
        QzPa0Cnc_CConcat xy(x.Join(y));
        inner = ParseOn(xy, other_);
        return 1;
    }
    int32_t inner = -1;

private:
    Stream& other_;
};

// After A, the nested rule reads X Y to the end. The last operand must then find B in the outer
// text, which fails if the nested parse replaced the outer stream.
TEST(RuleTest, EachParseReadsItsOwnStream) {
    Stream outerText("A B"), innerText("X Y");
    QzPa0Ter_CTerminal a("A"), b("B");
    NestedParseRule nested(innerText);
    QzPa0Cnc_CConcat outer(a.Join(nested).Join(b));
    EXPECT_EQ(ParseOn(outer, outerText), 1);
    EXPECT_EQ(nested.inner, 1);
    EXPECT_EQ(outerText.Current(), "");
    EXPECT_EQ(innerText.Current(), "");
}

TEST(RuleTest, ParsesOnSeparateThreads) {
    // The texts are written first: the test environment is not for threads.
    std::vector<std::unique_ptr<Stream>> long_, short_;
    // Six rounds against two per text keep the threads at different points of their parses.
    for (int i = 0; i < 40; ++i) {
        long_.push_back(std::make_unique<Stream>("A B A B A B A B A B A B"));
        short_.push_back(std::make_unique<Stream>("A B A B"));
    }
    // Each thread has its own streams, counter and rules, so the two share no data of the test. A
    // text counts only if it matched and was read to its end.
    auto work = [](std::vector<std::unique_ptr<Stream>>* streams, int32_t* matched) {
        for (auto& s : *streams) {
            QzPa0Ter_CTerminal a("A"), b("B");
            QzPa0Cls_CClosure many(a.Join(b));
            *matched += ParseOn(many, *s) == 1 && s->Current().empty() ? 1 : 0;
        }
    };
    int32_t first = 0, second = 0;
    std::thread t1(work, &long_, &first);
    std::thread t2(work, &short_, &second);
    // The counters are plain integers, so they may be read only after both joins.
    t1.join();
    t2.join();
    EXPECT_EQ(first, 40);
    EXPECT_EQ(second, 40);
}

}  // namespace
