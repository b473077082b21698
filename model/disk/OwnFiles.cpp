/*
 * Puts the kind of thing found at a path into words for a refusal, so that both platforms' readers
 * word it alike.
 */
#include "model/disk/OwnFiles.h"

namespace kestrin {

const char* DescribePlace(PlaceHolds holds)
{
    switch (holds) {
    case PlaceHolds::Nothing:
        return "nothing";
    case PlaceHolds::RegularFile:
        return "a file";
    case PlaceHolds::Link:
        return "a symbolic link";
    case PlaceHolds::Folder:
        return "a folder";
    case PlaceHolds::OtherKind:
        return "not a regular file";
    // Shares the final return, which also answers for a value outside the enum.
    case PlaceHolds::Unreadable:
        break;
    }
    return "something the system will not show";
}

}  // namespace kestrin
