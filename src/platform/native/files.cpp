/*
 * Reads files within size limits and writes them so that a regular file's name shows either its
 * old content or the complete new one. FileOutput collects text in a temporary file beside the
 * target, remembers the first error, and replaces the target only in commit; standard output,
 * devices and pipes are written directly. write_new_file works in a similar way for a name that
 * must still be free. same_file_conflict compares the paths given to different options and names
 * the first pair that means one file.
 */
#include "platform/native/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qv {

bool read_bounded_file(const std::string& path, size_t max_bytes, const char* what,
                       std::string& out, std::string& error) {
    const auto cannot = [&](int err) {
        error = std::string("cannot read ") + what + " " + path + ": " + std::strerror(err);
        return false;
    };
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return cannot(errno);
    struct stat st {};
    // Opening a directory for reading can succeed, with the error coming only at the first read,
    // so it is caught here.
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return cannot(EISDIR);
    }
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        out.append(buf, n);
        // Checked after each block, so out holds at most one block more than max_bytes, and a file
        // of exactly max_bytes passes. On failure out keeps what was read.
        if (out.size() > max_bytes) {
            std::fclose(f);
            error = std::string(what) + " " + path + " is too large (more than " +
                    std::to_string(max_bytes) + " bytes)";
            return false;
        }
    }
    // Saved first, because fclose may change errno.
    const int err = errno;
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return cannot(err);
    return true;
}

std::unique_ptr<FileLineSource> FileLineSource::open(const std::string& path, size_t max_line_bytes,
                                                     std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        error = std::strerror(EISDIR);
        return nullptr;
    }
    std::unique_ptr<FileLineSource> src(new FileLineSource());
    src->file_ = f;
    src->max_line_bytes_ = max_line_bytes;
    return src;
}

FileLineSource::~FileLineSource() {
    if (file_) std::fclose(file_);
}

// Returns true with complete false for a last line without a newline. False means the end or a
// read error; only a read error sets error, so the caller has to clear it beforehand to tell them
// apart.
bool FileLineSource::next_line(std::string& line, bool& complete, std::string& error) {
    line.clear();
    complete = false;
    int c;
    bool any = false;
    // With a bound of 10, a line of 500 bytes comes back as 11, one more than allowed, which shows
    // the reader that it was too long.
    while ((c = std::getc(file_)) != EOF) {
        any = true;
        if (c == '\n') {
            complete = true;
            return true;
        }
        // Past the bound the rest of the line is skipped: the reader refuses it.
        if (line.size() <= max_line_bytes_) line += static_cast<char>(c);
    }
    if (std::ferror(file_)) {
        error = std::strerror(errno ? errno : EIO);
        return false;
    }
    return any;
}

std::unique_ptr<FileOutput> FileOutput::create(const std::string& path, std::string& error) {
    std::unique_ptr<FileOutput> out(new FileOutput());
    out->path_ = path;
    if (path == "-") {
        // With temp_ empty and direct_ not set, commit and discard leave the stream open.
        out->file_ = stdout;
        return out;
    }
    // A device or a pipe (/dev/null, a FIFO) is written as it is: only a
    // regular file is replaced.
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode)) {
            error = std::strerror(EISDIR);
            return nullptr;
        }
        out->file_ = std::fopen(path.c_str(), "wb");
        if (!out->file_) {
            error = std::strerror(errno);
            return nullptr;
        }
        out->direct_ = true;
        return out;
    }
    // Made in the target's own directory, since rename does not cross file systems. The 5 below is
    // the length of ".part".
    std::string name = path + "-XXXXXX.part";
    const int fd = mkstemps(name.data(), 5);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // The new file gets the old one's permissions, or what a new file gets.
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        fchmod(fd, st.st_mode & 07777);
    } else {
        // umask can be read only by setting it, so it is put back at once. mkstemps makes the file
        // private to its owner, hence the fchmod: a mask of 022 gives 0644.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    out->file_ = fdopen(fd, "wb");
    if (!out->file_) {
        error = std::strerror(errno);
        close(fd);
        unlink(name.c_str());
        return nullptr;
    }
    out->temp_ = std::move(name);
    return out;
}

FileOutput::~FileOutput() {
    // Not committed: a run that ended without finishing its files (it
    // failed, or was cut short) leaves the temporary file for inspection only
    // when it holds a recording; see run.cpp.
    if (file_ && file_ != stdout) std::fclose(file_);
}

void FileOutput::mark_failed(int err) {
    // Later errors often only follow from the first, which is the one commit reports.
    if (!failed_) error_ = err;
    failed_ = true;
}

void FileOutput::write(std::string_view text) {
    if (failed_ || done_) return;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) mark_failed(errno);
    if (flush_each_write_) flush();
}

void FileOutput::flush() {
    if (!failed_ && !done_ && std::fflush(file_) != 0) mark_failed(errno);
}

// For a temporary file the order matters: buffered text goes to the file, fsync puts it on disk,
// and only a file closed without error is renamed over the target. After a failure the temporary
// file is removed and the old target stays.
bool FileOutput::commit(std::string& error) {
    if (done_) return !failed_;
    done_ = true;
    if (std::fflush(file_) != 0) mark_failed(errno);
    if (std::ferror(file_) != 0) mark_failed(errno ? errno : EIO);
    if (direct_) {
        if (std::fclose(file_) != 0) mark_failed(errno);
        file_ = nullptr;
    } else if (temp_.empty()) {
        file_ = nullptr;
    } else {
        // EINVAL means that the file does not support syncing, which is not counted as a failure.
        if (!failed_ && fsync(fileno(file_)) != 0 && errno != EINVAL) mark_failed(errno);
        if (std::fclose(file_) != 0) mark_failed(errno);
        file_ = nullptr;
        if (!failed_ && std::rename(temp_.c_str(), path_.c_str()) != 0) mark_failed(errno);
        if (failed_) unlink(temp_.c_str());
    }
    if (failed_) error = std::strerror(error_ ? error_ : EIO);
    return !failed_;
}

void FileOutput::discard() {
    if (done_) return;
    done_ = true;
    // What already went to a device, a pipe or standard output cannot be taken back, so the stream
    // is only let go.
    if (temp_.empty()) {
        if (direct_) std::fclose(file_);
        file_ = nullptr;
        return;
    }
    std::fclose(file_);
    file_ = nullptr;
    unlink(temp_.c_str());
}

// Writes the whole text under a temporary name first, so a reader never sees part of it under the
// final one. name_for is asked with 0, 1, 2 and so on up to 999 until a name is free, and must
// give different names for the retries to help.
bool write_new_file(const std::string& dir, const std::function<std::string(int)>& name_for,
                    std::string_view text, std::string& name, std::string& error) {
    std::string temp = dir + "/.new-XXXXXX.part";
    const int fd = mkstemps(temp.data(), 5);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    const auto fail = [&](int err) {
        error = std::strerror(err ? err : EIO);
        unlink(temp.c_str());
        return false;
    };
    // write may take only part of the text, so the loop goes on from done. A return of 0 counts as
    // an error, which keeps it from running forever.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            close(fd);
            return fail(err);
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0 && errno != EINVAL) {
        const int err = errno;
        close(fd);
        return fail(err);
    }
    if (close(fd) != 0) return fail(errno);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string candidate = name_for(attempt);
        std::string path = dir;
        path += '/';
        path += candidate;
        // A hard link fails on a name that exists; where the file system has
        // no hard links, a rename that never replaces does the same.
        int rc = link(temp.c_str(), path.c_str());
        if (rc != 0 && errno != EEXIST) {
            rc = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
            if (rc == 0) {
                name = candidate;
                return true;
            }
        }
        if (rc == 0) {
            unlink(temp.c_str());
            name = candidate;
            return true;
        }
        // errno comes from renameat2 if that was tried, so EEXIST from either call leads on to the
        // next name.
        if (errno != EEXIST) return fail(errno);
    }
    return fail(EEXIST);
}

namespace {

struct Identity {
    bool is_stdout = false;
    bool has_inode = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string resolved; // the path with its directory resolved
};

// Something that exists is known by device and inode, which sees through links. For a path not
// there yet, its directory is resolved and the name added: for out/a.qvr, "out/" is resolved and
// "/a.qvr" appended.
Identity identity_of(const std::string& path) {
    Identity id;
    if (path == "-") {
        id.is_stdout = true;
        return id;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        id.has_inode = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
    }
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf)) {
        id.resolved = buf;
        return id;
    }
    // Not there yet: resolve the directory it would be made in.
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    id.resolved = realpath(dir.c_str(), buf) ? std::string(buf) + "/" + base : path;
    return id;
}

// The resolved paths decide only when at least one side has no inode to compare.
bool same(const Identity& a, const Identity& b) {
    if (a.is_stdout || b.is_stdout) return a.is_stdout && b.is_stdout;
    if (a.has_inode && b.has_inode) return a.dev == b.dev && a.ino == b.ino;
    return a.resolved == b.resolved;
}

} // namespace

// Each pair is compared at most once, and an entry with a null path is left out.
std::string same_file_conflict(const NamedPath* paths, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!paths[i].path) continue;
        const Identity a = identity_of(*paths[i].path);
        for (size_t j = i + 1; j < count; ++j) {
            if (!paths[j].path) continue;
            if (same(a, identity_of(*paths[j].path)))
                return std::string(paths[i].option) + " and " + paths[j].option +
                       " name the same file (" + *paths[j].path + ")";
        }
    }
    return {};
}

} // namespace qv
