/*
 * Hands the text to EscapedText, which here leaves bytes from 128 up alone, valid UTF-8 or not.
 */
#include "one_line.h"

#include "text.h"

std::string OneLine(const std::string& text) {
  return EscapedText(text, TextKeeps::kAllButControls);
}
