#pragma once
// The program's own small pictures (drawn, not read from files): rows of clients,
// resources, users and groups, the portraits of the civilities, and a few markers.

#include <QIcon>
#include <QPixmap>

namespace Pictures {

enum class Kind {
    Item,          // a plain entry
    List,          // a list entry (the usual icon of pick lists)
    User,
    Group,
    Company,
    Man,           // civility 0
    Woman,         // civility 1
    Girl,          // civility 2
    Equipment,     // resource of type 1
    Person,        // resource of type 0
    ToDefine,      // resource still to be assigned (type 2)
    Contract,
    Star,          // marker of a page that holds rows
};

QPixmap pixmap(Kind kind, int size = 32);
QIcon icon(Kind kind);

// The portrait of a civility number (0 to 2; any other number gives the first).
Kind civilityPortrait(int civility);

} // namespace Pictures
