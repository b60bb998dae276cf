// A stand-in for tolvern in the program folder: it answers "-v", records every
// game's arguments in engine_calls, deletes the save file it resumes, prints the
// next line of engine_results, and for a saved game (outcome 3) writes a save file.
// The line "both" is a lost game of 3 points that waits for a second game to start.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

inline void installStandInEngine(const std::filesystem::path& programFolder) {
    const auto path = programFolder / "tolvern";
    std::ofstream(path) << R"sh(#!/bin/sh
here=$(dirname "$0")
if [ "$1" = "-v" ]; then printf '537031724\r\n'; exit 0; fi
printf '%s\n' "$*" >> "$here/engine_calls"
n=$(wc -l < "$here/engine_calls")
save="$here/benutzer/$3/$1.sav"
rm -f "$save"
line=$(sed -n "${n}p" "$here/engine_results")
case "$line" in
  " 196"*) printf '\000\000\000\000\054\164\002\040\002\000\000\000rest of the game' > "$save" ;;
  sleep) sleep 30 ;;
  both*) # a lost game that ends only once a second game has begun, at most 30 s later
    i=0; while [ "$(wc -l < "$here/engine_calls")" -lt 2 ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done
    line=" 131075" ;;
esac
printf '%s\r\n' "$line"
)sh";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
}
