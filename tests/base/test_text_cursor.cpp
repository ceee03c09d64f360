#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_cursor.h"

namespace {

// Every result of walking the text to its end: a line's text, "(skipped)" or nothing at the end.
std::vector<std::string> walk(const std::string& text) {
  TextCursor in{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  std::vector<std::string> lines;
  char line[kTextLineSize];
  for (TextLine got; (got = in.readLine(line)) != TextLine::end;)
    lines.push_back(got == TextLine::line ? std::string(line) : "(skipped)");
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(in.readLine(line), TextLine::end);
  EXPECT_STREQ(line, "");
  return lines;
}

}  // namespace

TEST(TextCursor, LinesAreTrimmedAndTheirBlanksCollapsed) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(walk("    *MESH_VERTEX    0\t-1.5\t2.0\t0.25\r\n"),
            (Lines{"*MESH_VERTEX 0 -1.5 2.0 0.25"}));
  EXPECT_EQ(walk("a\n\nb\r\n\r\nc"), (Lines{"a", "(skipped)", "b", "(skipped)", "c"}));
  EXPECT_EQ(walk("  \t \n"), (Lines{""}));  // blanks only: a line with nothing in it
  EXPECT_EQ(walk("*BITMAP \"caf\xe9\x01 x\" \xff\n"), (Lines{"*BITMAP \"caf x\""}));
  EXPECT_EQ(walk(""), Lines{});
}

TEST(TextCursor, ALongLineComesInPiecesOf1023Bytes) {
  const std::string longLine = std::string(1023, 'a') + std::string(5, 'b') + "\n";
  EXPECT_EQ(walk(longLine + "c\n"),
            (std::vector<std::string>{std::string(1023, 'a'), "bbbbb", "c"}));
  // The line feed right after 1023 bytes is a line of its own, and skipped.
  EXPECT_EQ(walk(std::string(1023, 'a') + "\nc"),
            (std::vector<std::string>{std::string(1023, 'a'), "(skipped)", "c"}));
}

TEST(TextCursor, NeverReadsPastItsEnd) {
  const std::string text = "one\ntwo\nthree";
  // The cursor sees only the first five bytes: "one\nt".
  TextCursor in{reinterpret_cast<const std::uint8_t*>(text.data()), 5};
  char line[kTextLineSize];
  ASSERT_EQ(in.readLine(line), TextLine::line);
  EXPECT_STREQ(line, "one");
  ASSERT_EQ(in.readLine(line), TextLine::line);
  EXPECT_STREQ(line, "t");
  EXPECT_EQ(in.readLine(line), TextLine::end);
}

// Whole lines in place: trimmed of invisible bytes at both ends, never cut, the last one
// without its line feed too; nothing past the given size is read.
TEST(TextCursor, WholeLinesComeInPlace) {
  const std::string text = "  *A 1\r\n\n\t\r\n" + std::string(2000, 'x') + "\n*B \x80 2";
  TextCursor in{reinterpret_cast<const std::uint8_t*>(text.data()), text.size() - 1};
  std::vector<std::string> lines;
  std::vector<std::size_t> raw;
  for (TextSpan span; in.nextLine(span);) {
    lines.emplace_back(span.begin, span.end);
    raw.push_back(span.rawLength);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"*A 1", "", "", std::string(2000, 'x'), "*B"}));
  EXPECT_EQ(raw, (std::vector<std::size_t>{7, 0, 2, 2000, 5}));
  TextSpan none;
  EXPECT_FALSE(in.nextLine(none));
}

