#pragma once
// The console's rendering of a log text. The framework marks parts of its lines with the rich
// text colour tags the engine's UI understands (<color=#24A6FF>...</color>, <color=green>); on
// a terminal they become 24-bit colours, anywhere else they are dropped. Only the console sink
// uses this: log handlers, and the log files written from them, get the text as it was logged.
#include <string>
#include <string_view>

namespace alder::detail {

// Appends `text` to `out` with its colour tags rendered. A tag is "<color=VALUE>", VALUE as
// ColorUtility::TryParseHtmlString reads it (alpha ignored), closed by "</color>". On a
// terminal an opening tag becomes the SGR sequence for its colour, and a closing tag brings
// back the colour of the tag around it, or the default foreground. A tag left open at the end
// is closed there, so no colour runs into the next line. Anything else, including a closing
// tag with none open and a tag whose value is not a colour, stays as written. Works on bytes;
// UTF-8 text passes through unchanged since '<' and '>' never occur inside a multi-byte
// character. Allocates only when `out` must grow.
void AppendConsoleText(std::string& out, std::string_view text, bool terminal);

}  // namespace alder::detail
