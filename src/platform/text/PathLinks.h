// Where a write to a path lands when the path is a symbolic link.
#pragma once

#include <string>

// The path with every symbolic link at its end followed, a dangling one included: each link's
// target is read, a relative target taken from the link's folder, until a path that is no
// link (or names nothing yet). A path that is no link comes back unchanged. Empty when the
// links go round in a loop or the chain is longer than the system follows.
std::string FollowLinks(const std::string& strPath);
