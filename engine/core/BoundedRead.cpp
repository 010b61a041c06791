/*
 * Reads files under a size limit and measures how deeply JSON is nested. Check judges a path by
 * its metadata alone, while File opens it, judges the open file and reads it whole. Both return
 * false with the reason in why, and leave why untouched on success. JsonDepth lets a caller refuse
 * a text before handing it to a recursive parser.
 */
#include "engine/core/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace BoundedRead {

namespace {
std::string Larger(size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes) + " bytes";
}
}  // namespace

bool Check(const std::filesystem::path& path, size_t maxBytes, std::string& why) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is judged by its target.
    if (::stat(path.c_str(), &st) != 0) {
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = Larger(maxBytes);
        return false;
    }
    return true;
}

bool File(const std::filesystem::path& path, size_t maxBytes, std::string& text, std::string& why) {
    // O_NONBLOCK: opening a FIFO with no writer must not hang; it is refused below as not regular.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    // Asks the open descriptor and not the path, so the file judged is the one read even if the
    // path is replaced in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        why = Larger(maxBytes);
        return false;
    }
    // Comes after the size check, so at most maxBytes are allocated. From here on text is
    // overwritten, and a later failure can leave it partly filled.
    text.assign(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    char probe = 0;
    while (true) {
        // One byte past the stated size tells a file that grew while being read.
        char* into = done < text.size() ? text.data() + done : &probe;
        const size_t room = done < text.size() ? text.size() - done : 1;
        // A read may return less than asked. A 10-byte file may come as 6 and then 4 bytes; the
        // next read goes to the probe and returns 0, which ends the loop.
        const ssize_t n = ::read(fd, into, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The message is made before close, which could change errno.
            why = std::string("cannot be read (") + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        if (into == &probe) {
            ::close(fd);
            why = "changed while it was read";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // If the file shrank after fstat, the end came early, and the unread zero bytes are cut off.
    text.resize(done);
    return true;
}

// Tracks strings and escapes so that only structural brackets count: {"a":[1,"]"]} gives 2.
// Bracket kinds are not matched against each other, as this measures depth and does not validate.
size_t JsonDepth(std::string_view text) {
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest)
                deepest = depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The test for depth above 0 keeps a stray closing bracket from wrapping the unsigned
            // counter.
            --depth;
        }
    }
    return deepest;
}

}  // namespace BoundedRead
