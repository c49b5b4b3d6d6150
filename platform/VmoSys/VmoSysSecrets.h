// Secrets of this user kept in files only the user may read: the password
// of a simulator that listens on TCP/IP (drawn by the workbench for a run
// when its configuration has none, read by the simulator and the data
// server), and the key of the passwords' 8-byte form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vmosys {

// Reads the first line of `path` (a line end, CR LF too, is not part of
// it), a password or a key, into `text`. False with `why` (a phrase that
// never holds the secret) when the
// file is not a regular file of this user, may be read or written by
// others (group or world), is empty, holds a NUL character or a first line
// longer than `maxChars`.
bool ReadSecretFile(const std::string& path, size_t maxChars, std::string* text, std::string* why);
// Writes `text` and a line end to `path`, mode 0600, through a file
// written beside it: renamed over what was there (`replace`), or linked
// only where no file is yet (else false). False when it cannot.
bool WriteSecretFile(const std::string& path, const std::string& text, bool replace = true);

// `length` characters (letters and digits) drawn by the host's random
// source; empty when it cannot give them.
std::string RandomText(size_t length);

// The file of the password of the simulator listening at `endpoint`
// ("address:port", "localhost" read as 127.0.0.1) in the user's private
// runtime folder; nullopt for an endpoint that is no numeric IPv4 address
// and port, or without a runtime folder.
std::optional<std::string> TcpPasswordFile(const std::string& endpoint);
// The password of that file; nullopt when there is none (or it is not
// this user's alone).
std::optional<std::string> ReadTcpPassword(const std::string& endpoint);

// The file of the secret that grants the changes of the HMI data server
// listening on `port` ("hmi-<port>.grant" in the user's private runtime
// folder); nullopt without a runtime folder.
std::optional<std::string> HmiGrantFile(uint16_t port);
// Draws the secret of a run of the HMI data server on `port`, 128 bits of
// the host's random source as 32 hexadecimal digits, and keeps it in that
// file, mode 0600; nullopt when it cannot be drawn or kept.
std::optional<std::string> DrawHmiGrant(uint16_t port);
// The secret of that file, for the owner's clients; nullopt when there is
// none, it is not of that form (or it is not this user's alone).
std::optional<std::string> ReadHmiGrant(uint16_t port);

// The key of the passwords' 8-byte form: "PasswordKey" of the layer's
// settings when given (installations whose forms must match share it);
// else this user's own key, drawn at random on first use and kept in
// "$XDG_CONFIG_HOME/velmora/VmoSys.key" (~/.config without it), mode 0600.
// nullopt when neither can be had.
std::optional<std::string> PasswordKey();

}  // namespace vmosys
