#pragma once
#include <string>

namespace ch {

// The battle log's lines carry the rich text's colour marks ("%y%" ... "%y%").
// The line as a reader reads it: no marks and no stray mark sign.
std::string logPlainText(std::string line);
// Whether the rich text shows the line as meant: every colour closed, one colour a word, no
// other sign left over. A line that fails is shown plain.
bool logMarksBalanced(const std::string& line);

}  // namespace ch
