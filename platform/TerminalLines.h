// Lines for a person at the terminal: the questions of a session without a
// picture and the notes that go with them. They go to the terminal itself
// (standard error when it is one, else standard output when that is), never
// into a pipe or a file, where only the report belongs.
//
// A prompt is a line left open for the answer that the person types after
// it; a note that comes meanwhile gets a line of its own and the prompt is
// shown again under it.
#pragma once

#include <string>

// True in a session without a picture (no window a person sees, keys typed
// at a terminal): the views then put their questions and their keys on the
// terminal with the lines below. Off by default, and in probebatch.
void SetQuestionsOnTerminal(bool On);
bool QuestionsOnTerminal();

// The descriptor of the terminal that the lines go to, or -1 when neither
// standard error nor standard output is a terminal.
int TerminalOutFd();
// A whole line (a line feed is added). An open prompt is closed first.
void TerminalLine(const std::string& Text);
// An open line: the prompt of a question, the answer to follow on it.
void TerminalPrompt(const std::string& Text);
// The open prompt replaced by Text (the prompt with what has been typed
// after it so far), on the same line.
void TerminalRePrompt(const std::string& Text);
// Ends the open prompt with Text (the answer given) and a line feed.
void TerminalAnswer(const std::string& Text);
// A line between the prompt and its answer: on a line of its own, the open
// prompt written again below it.
void TerminalNote(const std::string& Text);
// Sends raw bytes (a terminal's mode sequence) to the terminal; safe in a
// signal handler once TerminalOutFd() has been asked outside one.
void TerminalControl(const char* Bytes, unsigned Length);
