#pragma once

namespace kestrin {

// The kinds of box a face shows: the dialog as a message box, kestrin-cli
// as its caption and text on standard error.
enum class MessageIcon { Error, Question, Information };

// YesNo has Yes as its default button.
enum class MessageButtons { Ok, YesNo };

enum class MessageResult { Ok = 1, Yes = 6, No = 7 };

}  // namespace kestrin
