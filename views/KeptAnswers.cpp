/*
 * Writes and reads the file that keeps an unfinished task, and builds the messages about it.
 * FormatKeptTask and ParseKeptTask are the two directions of one text format. KeepTask writes it,
 * or removes it when there are no answers, and sets the stop note. KeptTask reads it back through
 * the parser. ForgetKeptTask removes the file and clears the note once the task is done.
 */
#include "views/KeptAnswers.h"

#include <cerrno>
#include <cstring>
#include <sstream>

#include "platform/RunError.h"
#include "platform/SmallFile.h"

namespace {
// The first line of every file; ParseKeptTask requires it followed by a newline.
constexpr std::string_view kHeader = "probeview answers";
// A kept task has at most 100 x 100 answers of a few bytes each.
constexpr std::size_t kLongestFile = 256 * 1024;

// The size as it is typed at the prompt, for example "7 5", used both in the file and in the
// messages.
std::string SizeText(const TKeptTask& Task) { return std::to_string(Task.K1) + " " + std::to_string(Task.K2); }

std::string Answers(std::size_t N) { return std::to_string(N) + (N == 1 ? " answer" : " answers"); }

// Zero-based: for K 5 the allowed coordinates are 0 to 4.
bool InGrid(long long V, std::int32_t K) { return V >= 0 && V < K; }
}  // namespace

std::string FormatKeptTask(const TKeptTask& Task) {
  // For K1 3, K2 4 and one answer (1, 2) with Value true, the text is "probeview answers\n3 4\n1 2
  // 0\n".
  std::string text = std::string(kHeader) + "\n" + SizeText(Task) + "\n";
  for (const TGivenAnswer& a : Task.Answers) {
    text += std::to_string(a.Point.X) + " " + std::to_string(a.Point.Y) + (a.Value ? " 0\n" : " 1\n");
  }
  return text;
}

std::optional<TKeptTask> ParseKeptTask(std::string_view Text) {
  // Any other first line, or a first line without its newline, rejects the whole text.
  if (Text.substr(0, kHeader.size() + 1) != std::string(kHeader) + "\n") return std::nullopt;
  std::istringstream in(std::string(Text.substr(kHeader.size() + 1)));
  long long k1 = 0, k2 = 0;
  // The sizes are read as long long and bounded to 2..100 before narrowing, so large numbers
  // cannot wrap into int32.
  if (!(in >> k1 >> k2) || k1 < 2 || k2 < 2 || k1 > 100 || k2 > 100) return std::nullopt;
  TKeptTask task;
  task.K1 = static_cast<std::int32_t>(k1);
  task.K2 = static_cast<std::int32_t>(k2);
  long long x = 0, y = 0, v = 0;
  while (in >> x) {
    // Each triple starts with x. A missing y or v, a coordinate outside the grid or a value other
    // than 0 or 1 rejects the text.
    if (!(in >> y >> v) || !InGrid(x, task.K1) || !InGrid(y, task.K2) || (v != 0 && v != 1)) return std::nullopt;
    // More answers than grid points is rejected, so a 3 x 3 task holds at most 9. Repeats of one
    // point are not checked.
    if (task.Answers.size() >= static_cast<std::size_t>(k1 * k2)) return std::nullopt;
    TGivenAnswer a;
    a.Point.Assign(static_cast<TNum>(x), static_cast<TNum>(y));
    // A file value of 0 becomes true, the reverse of FormatKeptTask.
    a.Value = v == 0;
    task.Answers.push_back(a);
  }
  // The loop stops at the end of the text or at a token that is not a number. Only the first sets
  // eof, so trailing junk fails.
  if (!in.eof()) return std::nullopt;
  return task;
}

bool KeepTask(const TKeptTask& Task) {
  // With no answers there is nothing to keep, so the file and the note are both removed.
  if (Task.Answers.empty()) {
    ForgetKeptTask();
    return true;
  }
  std::string why;
  // A nonzero result is shown through strerror, next to the reason ReplaceSmallFile gave.
  if (const int err = ReplaceSmallFile(kKeptAnswersFile, FormatKeptTask(Task), &why); err != 0) {
    SetStopNote(std::string("Your answers could not be kept in ") + kKeptAnswersFile + " (" + why + ": " +
                std::strerror(err) + ")");
    return false;
  }
  // For example: "Your 3 answers on the 7 x 5 grid are kept in probeview.answers: start probeview
  // in this folder again and enter 7 5 to go on".
  SetStopNote("Your " + Answers(Task.Answers.size()) + " on the " + std::to_string(Task.K1) + " x " +
              std::to_string(Task.K2) + " grid " + (Task.Answers.size() == 1 ? "is" : "are") + " kept in " +
              kKeptAnswersFile +
              ": start probeview in this folder again and enter " + SizeText(Task) + " to go on");
  return true;
}

std::optional<TKeptTask> KeptTask() {
  std::string text;
  // A missing or unreadable file, a file over 256 KiB, or a text the parser rejects all give
  // nothing.
  if (ReadSmallFile(kKeptAnswersFile, text, kLongestFile) != 0) return std::nullopt;
  return ParseKeptTask(text);
}

void ForgetKeptTask() {
  (void)RemoveSmallFile(kKeptAnswersFile);
  SetStopNote("");
}

std::string KeptTaskOffer(const TKeptTask& Task) {
  return "An unfinished " + std::to_string(Task.K1) + " x " + std::to_string(Task.K2) + " task is kept here (" +
         Answers(Task.Answers.size()) + ", " + kKeptAnswersFile + "): enter " + SizeText(Task) +
         " to go on with it; another size starts afresh\n";
}
