#pragma once

// What the look helper (`velto-look`, src/codecs/look) and the file looks that start it
// (FileLooker) say to each other. Standard input: absolute paths, each ended by a NUL byte.
// Standard output: one line per path, in their order, written as soon as that path answered:
//   <kind> <link> <size>\n
// kind: m nothing there (or it cannot be looked at), f a regular file, d a folder, o anything else;
// link: 1 when the path is a symbolic link (kind is then where it leads), else 0; size: a regular
// file's size, else 0. Nothing but the C library, so that the helper needs no more.

namespace velto::LookProtocol {

inline constexpr char missing = 'm';
inline constexpr char file = 'f';
inline constexpr char folder = 'd';
inline constexpr char other = 'o';
// The longest path asked, as the system's own limit.
inline constexpr int maxPath = 4096;

}  // namespace velto::LookProtocol
