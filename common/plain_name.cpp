/*
 * Rejects the name at the first failed check: start and ".." tests first, then a byte scan that
 * includes DEL.
 */
#include "plain_name.h"

bool isPlainName(const std::string& name) {
    if (name.empty() || name[0] == '-' || name[0] == '.' || name.find("..") != std::string::npos)
        return false;
    for (unsigned char c : name)
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':') return false;
    return true;
}
