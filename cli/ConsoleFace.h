#pragma once

#include "faces/Face.h"

#include <string>

namespace kestrin {

// kestrin-cli's face. Where the dialog shows a message box, it writes the
// box's caption and then its text to standard error, after what standard
// output holds so far, so that the two streams interleave in order. A
// question is answered Yes by `createAnswer` (--create); else it is asked on
// the terminal, and answered No when nobody is there to answer it.
class ConsoleFace : public Face {
public:
    explicit ConsoleFace(bool createAnswer = false) : Face("kestrin-cli"), createAnswer_(createAnswer) {}

protected:
    MessageResult ShowBox(const std::string& text, const std::string& caption, MessageIcon icon,
                          MessageButtons buttons) override;
    void WriteError(const std::string& text) override;

private:
    bool createAnswer_;
};

}  // namespace kestrin
