// Writes the program's manual page (section 6, roff): make_man FILE.6 SUMMARY
// DESCRIPTION_FILE. The options come from the table --help is made from, the
// summary and description from the package's, so the page cannot drift from either.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "session/os/file_bytes.h"
#include "session/options.h"

namespace {

// Text as roff prints it: a minus where a '-' is, a backslash as itself, and
// no line read as a request for starting with '.' or '\''.
std::string Roff(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '-') out += "\\-";
    else if (c == '\\') out += "\\e";
    else out += c;
    lineStart = c == '\n';
  }
  return out;
}

// The usage breaks long texts over lines; the page lets them flow.
std::string Flowing(std::string_view help) {
  std::string text(help);
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// Paragraphs of the description, blank lines between them.
std::string Paragraphs(std::string_view text) {
  std::string out;
  size_t at = 0;
  bool blank = false;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (line.empty()) {
      blank = !out.empty();
    } else {
      if (blank) out += ".PP\n";
      out.append(Roff(line)).append("\n");
      blank = false;
    }
    at = end + 1;
  }
  return out;
}

std::string OptionList() {
  std::string out;
  for (const ListedOption& o : ListedOptions()) {
    if (o.Help.empty()) continue;  // --help and --version close the list together
    out.append(".TP\n\\fB").append(Roff(o.Name)).append("\\fR");
    if (!o.Value.empty()) out.append(" \\fI").append(Roff(o.Value)).append("\\fR");
    out.append("\n").append(Roff(Flowing(o.Help))).append("\n");
  }
  return out + ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR, \\fB\\-\\-version\\fR\n"
               "print the options, or the version, and stop\n";
}

std::string Page(std::string_view summary, std::string_view description) {
  return ".TH DREDMOLE 6 \"\" \"dredmole " DREDMOLE_VERSION "\" \"Games\"\n"
         ".SH NAME\n"
         "dredmole \\- " + Roff(summary) + "\n"
         ".SH SYNOPSIS\n"
         ".B dredmole\n"
         "[\\fIoptions\\fR]\n"
         ".br\n"
         ".B dredmole \\-\\-server\n"
         "[\\fIPORT\\fR]\n"
         ".SH DESCRIPTION\n" + Paragraphs(description) +
         ".SH OPTIONS\n"
         "An option's value follows it as a word of its own or after '=': "
         "\\fB\\-\\-scale\\ 2\\fR or \\fB\\-\\-scale=2\\fR.\n" + OptionList() +
         ".SH MEETING SERVER\n"
         "\\fBdredmole \\-\\-server\\fR keeps rooms for players who cannot reach each other, "
         "until SIGINT or SIGTERM ends it. The systemd unit \\fBdredmole\\-server\\fR runs one "
         "on the default port, without privileges:\n"
         ".PP\n"
         ".RS\n"
         "systemctl enable \\-\\-now dredmole\\-server\n"
         ".RE\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: make_man FILE.6 SUMMARY DESCRIPTION_FILE\n", stderr);
    return 2;
  }
  std::string description, error;
  if (!ReadFileBytes(argv[3], FileKind{"a folder, not a description", "larger than a description (64 KiB)", 1 << 16},
                     description, error)) {
    std::fprintf(stderr, "make_man: %s\n", error.c_str());
    return 4;
  }
  const std::string page = Page(argv[2], description);
  std::FILE* f = std::fopen(argv[1], "wb");
  const bool written = f && std::fwrite(page.data(), 1, page.size(), f) == page.size();
  if (!f || std::fclose(f) != 0 || !written) {
    std::fprintf(stderr, "make_man: cannot write %s\n", argv[1]);
    return 4;
  }
  return 0;
}
