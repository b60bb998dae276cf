// A stand-in for tolvern in the program folder: it answers "-v", records every
// game's arguments in engine_calls, deletes the save file it resumes, prints the
// next line of engine_results, and for a saved game (outcome 3) writes a save file.
// A line "on signal RESULT" waits (engine_waiting shows it does) until a
// termination signal comes, then answers RESULT; "silent" waits as well but
// never answers.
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
answer() {
  case "$line" in
    " 196"*) printf '\000\000\000\000\054\164\002\040\002\000\000\000rest of the game' > "$save" ;;
  esac
  printf '%s\r\n' "$line"
}
case "$line" in
  sleep) sleep 30 ;;
  silent) : > "$here/engine_waiting"; sleep 30 ;;
  "on signal "*)
    line=${line#on signal }
    trap 'kill $waiting; answer; exit 0' TERM HUP INT
    sleep 30 > /dev/null &
    waiting=$!
    : > "$here/engine_waiting"
    wait
    exit 1 ;;
  both*) # a lost game that ends only once a second game has begun, at most 30 s later
    i=0; while [ "$(wc -l < "$here/engine_calls")" -lt 2 ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done
    line=" 131075" ;;
esac
answer
)sh";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
}
