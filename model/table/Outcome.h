#pragma once

#include <cstddef>
#include <string>

namespace kestrin {

// How a load, an operation or a save of an open folder ended: the one result
// type of the core. `file` names the file concerned, `line` the line where a
// load stopped (0 when not known), `text` the name the outcome is about,
// `reason` the system's reason for a failed write when it is known. The
// core never shows an outcome; each face turns it into a box or a line.
struct Outcome {
    enum class Kind {
        Done,                // it happened
        LoadFailed,          // `file` could not be loaded; the loader printed why
        // A name given to an operation, checked in the dialog's order.
        NoSource,            // the first name is empty
        NoDestination,       // the second name is empty
        BadName,             // a name to store holds a double quote or a line break
        TabInName,           // a name to store holds a tab that a load would read back as a blank
        NameTooLong,         // a name to store is longer than a save can write back
        SameMaterial,        // source and destination are one name, letter case aside
        SourceNotFound,      // no material has the copy's source name
        DestinationMissing,  // no material has the copy's destination name: it may be created; after a copy
                             // or an import that did not create it, the model printed its line
        CreateFailed,        // no free id is left for a new material
        NotFound,            // no material has the name `text`
        NameTaken,           // another material holds the new name `text`, letter case aside
        NoCell,              // the material has no cell for the partner, and none is to be made
        LastMaterial,        // the material `text` is the only one: a define file needs one to load
        // An import from another folder.
        SameFolder,          // the other folder is this folder
        SourceNotInOther,    // no material of the other folder has the import's source name `text`
        FileOfOther,         // this folder's `file` is the other folder's file `text` under another path (a link, a hard link)
        // A property to set.
        NameOrIdKey,         // "name" or "active", which set does not change
        CellIdsKey,          // a cell's "createCell", which every save writes
        LineBreak,           // a CR, LF or zero byte in the key or value
        BadKey,              // an empty key, or one holding a blank
        EmptyValue,          // an empty value
        ValueBlanks,         // a tab or blank in the value that a load would not read back as it is
        PropertyTooLong,     // the property's line would reach the reader's limit
        // Saves.
        ChangedByOthers,     // another program changed `file` since it was loaded or saved
        WriteFailed,         // `file` could not be written (or the folder's lock not taken)
        NameTooLongToSave,   // the material `text` has a line the reader would refuse
        KeptFileDamaged,     // a restore's kept `file` is not the bytes its history record names; nothing was written
        // What a killed save left, found at start.
        PendingSaveFinished, // `file` was replaced with the new file a killed save had completed
        PendingSaveStuck,    // a killed save's new `file` is gone or not what it wrote (`text`); nothing changed,
                             // and only an undo may save until the user decides
        PendingRecordIgnored, // the file at the pending record's name (`file`) is not a proven record (`text`
                              // says why); nothing was acted on on its word
        OwnFileInTheWay,     // `file`, a name Kestrin keeps a file of its own under, holds something else
                             // (`text` says what); nothing was written
    };

    Kind kind = Kind::Done;
    std::string file;
    std::size_t line = 0;
    std::string text;
    std::string reason;

    bool done() const { return kind == Kind::Done; }
};

inline Outcome Done()
{
    return {};
}

inline Outcome Refusal(Outcome::Kind kind, std::string text = {})
{
    return {kind, {}, 0, std::move(text), {}};
}

}  // namespace kestrin
