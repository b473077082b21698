#pragma once

#include "faces/MessageBox.h"
#include "model/OpenFolder.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// What the dialog and kestrin-cli do alike around the open folder: which box
// or line comes when, and with which text. A face supplies only how it shows
// a box and how it writes to standard error; everything else is decided here,
// once for both.
class Face {
public:
    // `program` starts each line of the face's own ("kestrin", "kestrin-cli").
    explicit Face(std::string program) : program_(std::move(program)) {}
    virtual ~Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // One line of the program's own on standard error, "PROGRAM: line",
    // after what standard output holds so far.
    void PrintProgramLine(const std::string& line);
    // An error box; always false, the result of the step that it ends.
    bool ShowError(const std::string& text);
    // The box of a refused or failed outcome, if it has one
    // (OutcomeBoxText). Always false.
    bool ShowOutcome(const Outcome& outcome);
    // A refused or failed save's box, then the system's reason when it is
    // known. Always false.
    bool ShowSaveFailure(const Outcome& outcome);
    void ShowSuccess(const std::string& text);
    // The question whether the missing `destination` is to be created: true
    // for Yes.
    bool ConfirmCreate(std::string_view destination);

    // Lets `folder` say through this face when a save waits for another
    // program's lock or keeps no history; its saves are recorded as made by
    // `historyProgram` under the history `history` says. The face must
    // outlive the folder.
    void ListenTo(OpenFolder& folder, HistorySettings history, std::string historyProgram);
    // Settles what a killed save left (finished when the face may write,
    // else only looked at), saying what was found; removes a killed save's
    // leftovers when it may write; loads both files. False after the load's box.
    bool Load(OpenFolder& folder, bool mayWrite);
    // The copy command on two names as typed (nullopt: a character the files
    // cannot hold), asking before it creates the destination, up to the
    // save: false when it ended with its box (or the model's line).
    bool Copy(OpenFolder& folder, const std::optional<std::string>& source,
              const std::optional<std::string>& destination);
    // The same for an import of `source` from `other`.
    bool Import(OpenFolder& folder, const OpenFolder& other, const std::optional<std::string>& source,
                const std::optional<std::string>& destination);
    // Saves both files: the success box of `successText`, or the failure's
    // box and reason (then false).
    bool Save(OpenFolder& folder, const std::string& successText);

protected:
    // Shows a box and returns the button pressed (Ok for an Ok box).
    virtual MessageResult ShowBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                  MessageButtons buttons) = 0;
    // Writes `text`, 8-bit bytes, to standard error as the face writes its texts.
    virtual void WriteError(const std::string& text) = 0;

private:
    ConfirmCreation Confirmation();

    std::string program_;
};

}  // namespace kestrin
