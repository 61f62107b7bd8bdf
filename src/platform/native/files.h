// The file work of the native front ends: reading inputs with a bound, and
// outputs that only ever replace an existing file with a complete new one.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "driver/output.h"
#include "driver/replay.h"

namespace qv {

// Reads a whole file of at most `max_bytes`; `what` names it in messages.
bool read_bounded_file(const std::string& path, size_t max_bytes, const char* what,
                       std::string& out, std::string& error);

// A replay file's lines, read as a stream with a bound per line.
class FileLineSource final : public LineSource {
  public:
    // Returns null with the reason in `error` (a directory is refused).
    static std::unique_ptr<FileLineSource> open(const std::string& path, size_t max_line_bytes,
                                                std::string& error);
    ~FileLineSource() override;
    FileLineSource(const FileLineSource&) = delete;
    FileLineSource& operator=(const FileLineSource&) = delete;
    bool next_line(std::string& line, bool& complete, std::string& error) override;

  private:
    FileLineSource() = default;
    std::FILE* file_ = nullptr;
    size_t max_line_bytes_ = 0;
};

// An output file. "-" is standard output. Anything else is written to a
// temporary file beside it ("NAME-XXXXXX.part") and moved into place by
// commit() once complete; until then an existing NAME is left as it was
// (a device or a pipe, such as /dev/null, is written directly). A
// run killed before commit leaves the .part file behind (for a recording, a
// playable partial replay).
class FileOutput final : public TextOutput {
  public:
    // Returns null with the reason in `error`.
    static std::unique_ptr<FileOutput> create(const std::string& path, std::string& error);
    ~FileOutput() override;
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    void write(std::string_view text) override;
    // Pushes every write to the file at once (a recording cut short by a
    // crash or a kill still plays up to its last line).
    void flush_each_write() { flush_each_write_ = true; }
    // Pushes what was written so far to the file (a live trace can be followed).
    void flush();
    std::FILE* file() { return file_; }
    bool is_stdout() const { return temp_.empty() && !direct_; }
    const std::string& path() const { return path_; }
    // The temporary file beside the path; "" when written directly.
    const std::string& temp_path() const { return temp_; }
    bool failed() const { return failed_; }
    void mark_failed(int err);

    // Finishes the file and moves it into place. Returns false with the
    // reason (and removes the temporary file) if any write failed.
    bool commit(std::string& error);
    // Removes the temporary file: the run did not start.
    void discard();

  private:
    FileOutput() = default;
    std::string path_;
    std::string temp_;    // empty for standard output and devices
    bool direct_ = false; // a device or a pipe, written as it is
    bool flush_each_write_ = false;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    int error_ = 0; // errno of the first failure
    bool done_ = false;
};

// Writes `text` as a new file in `dir`, under the first of name_for(0),
// name_for(1), ... that is free: the file is written beside (a ".part" file)
// and then takes its name only if no file has it, atomically, so two
// processes never take one name. Returns false with the reason; `name` is
// the name taken.
bool write_new_file(const std::string& dir, const std::function<std::string(int)>& name_for,
                    std::string_view text, std::string& name, std::string& error);

// "" when no two of the given paths name the same file (the same path once
// resolved, through symbolic links, or the same device and inode), else a
// message naming the two options. "-" (standard output) counts as one file.
struct NamedPath {
    const char* option;
    const std::string* path; // null: not given
};
std::string same_file_conflict(const NamedPath* paths, size_t count);

} // namespace qv
