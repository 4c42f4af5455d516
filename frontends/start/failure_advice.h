#pragma once
#include <string>

// What a player can do about a session that could not start or did not last
// (`why` as the program says it on stderr, without its name): one sentence.
std::string WhatToDoNext(const std::string& why);
// `why`, made a sentence, and what to do next: what the window and the page show.
std::string FailureMessage(const std::string& why);
