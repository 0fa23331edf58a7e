// Output files on every kind of path a user may name: what is written where,
// what is kept (links, permission bits, the node itself) and what is refused.
// Each write runs in a child process, so that cases where root would hide
// the fault run as an unprivileged user.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "host/output_file.hpp"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const fs::path& p, const std::string& text, mode_t mode) {
    std::ofstream(p, std::ios::binary) << text;
    fs::permissions(p, static_cast<fs::perms>(mode));
}

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

// A character device of its own in `dir` (memory devices 1,3 null and 1,7
// full): root could replace the system's nodes if the code were wrong, so a
// test as root never names them. Others cannot replace them and use them
// as they are. nullopt where root cannot make a working node.
std::optional<fs::path> deviceNode(const fs::path& dir, const char* name, unsigned minor) {
    const fs::path system = fs::path("/dev") / name;
    if (::geteuid() != 0) return system;
    const fs::path node = dir / name;
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return std::nullopt;
    const int fd = ::open(node.c_str(), O_WRONLY);
    if (fd < 0) return std::nullopt;  // a file system mounted without devices
    ::close(fd);
    return node;
}

enum class User { Current, Unprivileged };

// The unprivileged user a case runs as, dropped to in the child (the current
// user when that is not root); `whyNot` says why there is none.
struct Unprivileged {
    uid_t uid = 0;
    gid_t gid = 0;
    std::string whyNot;
};

Unprivileged unprivilegedUser() {
    if (::geteuid() != 0) return {::geteuid(), ::getegid(), ""};
    const struct passwd* pw = ::getpwnam("nobody");
    if (pw == nullptr) return {0, 0, "running as root and there is no user 'nobody' to drop to"};
    return {pw->pw_uid, pw->pw_gid, ""};
}

// Writes the bytes in a child process, as `user`; the fault's message, or ""
// when the write succeeded.
std::string writeInChild(const fs::path& path, const std::string& bytes, User user, const Unprivileged& who) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "cannot make a pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string message;
        if (user == User::Unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(who.gid) != 0 || ::setuid(who.uid) != 0))
            message = "cannot drop privileges";
        else {
            try {
                host::writeFileWhole(path.string(),
                                     {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
            } catch (const std::exception& e) {
                message = e.what();
                if (message.empty()) message = "(no message)";
            }
        }
        (void)!::write(pipeFds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) message.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return "the writing child did not exit";
    return message;
}

class OutputPaths : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("t3100_out_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Writable by the unprivileged user too: only the files decide.
        fs::permissions(dir_, fs::perms::all);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

struct PathCase {
    const char* what;
    std::function<fs::path(const fs::path& dir)> setUp;  // the path to write
    std::string fault;                                    // part of the message; "" = written
    std::function<void(const fs::path& dir)> check;       // what must hold afterwards
};

const std::string kBytes = "P4\n640 400\n" + std::string(1000, '\x5A');

// Runs each case in a fresh directory and checks what it left.
void runCases(const fs::path& dir, std::span<const PathCase> cases, User user, const Unprivileged& who) {
    const mode_t mask = ::umask(022);
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all);
        const fs::path path = c.setUp(dir);
        const std::string fault = writeInChild(path, kBytes, user, who);
        if (c.fault.empty())
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << "message: " << fault;
        c.check(dir);
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
                << "a temporary file is left: " << e.path();
    }
    ::umask(mask);
}

TEST_F(OutputPaths, EachKindOfPathIsWrittenOrRefusedAsUsersExpect) {
    std::vector<PathCase> cases = {
        {"a new file gets the usual permissions", [](const fs::path& d) { return d / "new.pbm"; }, "",
         [](const fs::path& d) {
             EXPECT_EQ(readAll(d / "new.pbm"), kBytes);
             EXPECT_EQ(modeOf(d / "new.pbm") & 07777, 0644u) << "umask 022";
         }},
        {"a regular file is replaced keeping its permission bits",
         [](const fs::path& d) {
             writeText(d / "old.pbm", "old", 0640);
             return d / "old.pbm";
         },
         "",
         [](const fs::path& d) {
             EXPECT_EQ(readAll(d / "old.pbm"), kBytes);
             EXPECT_EQ(modeOf(d / "old.pbm") & 07777, 0640u);
         }},
        {"a symbolic link is followed and its target written",
         [](const fs::path& d) {
             writeText(d / "target.pbm", "old", 0600);
             fs::create_symlink("target.pbm", d / "link.pbm");
             return d / "link.pbm";
         },
         "",
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link.pbm")) << "the link stays a link";
             EXPECT_EQ(readAll(d / "target.pbm"), kBytes);
             EXPECT_EQ(modeOf(d / "target.pbm") & 07777, 0600u);
         }},
        {"a chain of links reaches its last target",
         [](const fs::path& d) {
             fs::create_directories(d / "sub");
             writeText(d / "sub" / "end.pbm", "old", 0644);
             fs::create_symlink("end.pbm", d / "sub" / "middle.pbm");
             fs::create_symlink("sub/middle.pbm", d / "first.pbm");
             return d / "first.pbm";
         },
         "",
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "first.pbm"));
             EXPECT_TRUE(fs::is_symlink(d / "sub" / "middle.pbm"));
             EXPECT_EQ(readAll(d / "sub" / "end.pbm"), kBytes);
         }},
        {"a dangling link creates its target",
         [](const fs::path& d) {
             fs::create_symlink("made.pbm", d / "dangling.pbm");
             return d / "dangling.pbm";
         },
         "",
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "dangling.pbm"));
             EXPECT_EQ(readAll(d / "made.pbm"), kBytes);
         }},
        {"a link to itself is refused",
         [](const fs::path& d) {
             fs::create_symlink("loop.pbm", d / "loop.pbm");
             return d / "loop.pbm";
         },
         "loop.pbm: cannot follow the symbolic link: Too many levels of symbolic links",
         [](const fs::path& d) { EXPECT_TRUE(fs::is_symlink(d / "loop.pbm")); }},
        {"a hard link keeps both names on the new bytes",
         [](const fs::path& d) {
             writeText(d / "one.pbm", "old", 0644);
             fs::create_hard_link(d / "one.pbm", d / "two.pbm");
             return d / "one.pbm";
         },
         "",
         [](const fs::path& d) {
             EXPECT_EQ(readAll(d / "one.pbm"), kBytes);
             EXPECT_EQ(readAll(d / "two.pbm"), kBytes);
             EXPECT_EQ(fs::hard_link_count(d / "one.pbm"), 2u);
         }},

        {"a directory is refused",
         [](const fs::path& d) {
             fs::create_directories(d / "pictures");
             return d / "pictures";
         },
         "pictures: cannot write: Is a directory", [](const fs::path& d) { EXPECT_TRUE(fs::is_directory(d / "pictures")); }},
        {"a socket cannot be opened and is left alone",
         [](const fs::path& d) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             const std::string p = (d / "sock").string();
             std::strncpy(a.sun_path, p.c_str(), sizeof a.sun_path - 1);
             EXPECT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
             ::close(s);
             return d / "sock";
         },
         "sock: cannot open for writing: No such device or address",
         [](const fs::path& d) { EXPECT_TRUE(S_ISSOCK(modeOf(d / "sock"))); }},
    };
    // Only root may give the replacement to the old file's owner.
    const Unprivileged other = unprivilegedUser();
    if (::geteuid() == 0 && other.whyNot.empty())
        cases.push_back({"a file of another owner keeps its owner", [other](const fs::path& d) {
                             writeText(d / "theirs.pbm", "old", 0604);
                             EXPECT_EQ(::chown((d / "theirs.pbm").c_str(), other.uid, other.gid), 0);
                             return d / "theirs.pbm";
                         },
                         "", [other](const fs::path& d) {
                             struct stat st {};
                             ASSERT_EQ(::stat((d / "theirs.pbm").c_str(), &st), 0);
                             EXPECT_EQ(st.st_uid, other.uid);
                             EXPECT_EQ(st.st_gid, other.gid);
                             EXPECT_EQ(st.st_mode & 07777, 0604u);
                             EXPECT_EQ(readAll(d / "theirs.pbm"), kBytes);
                         }});
    runCases(dir_, cases, User::Current, {});
}

// Devices are written directly: never replaced by a file, and a failed write
// is an error with the system's reason.
TEST_F(OutputPaths, DevicesAreWrittenDirectly) {
    const mode_t mask = ::umask(022);
    for (const auto& [name, minor, fault] : {std::tuple{"null", 3u, ""},
                                             std::tuple{"full", 7u, ": cannot write: No space left on device"}}) {
        SCOPED_TRACE(name);
        const std::optional<fs::path> device = deviceNode(dir_, name, minor);
        if (!device) GTEST_SKIP() << "running as root and no device node can be made here to write safely";
        const std::string got = writeInChild(*device, kBytes, User::Current, {});
        if (*fault == 0)
            EXPECT_EQ(got, "");
        else
            EXPECT_EQ(got, device->string() + fault);
        EXPECT_TRUE(S_ISCHR(modeOf(*device))) << "still a device";
    }
    ::umask(mask);
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "a temporary file is left: " << e.path();
}

// Root may write any file, which would hide a refusal: these run as an
// unprivileged user.
TEST_F(OutputPaths, FilesTheUserMayNotWriteAreRefusedNotReplaced) {
    const Unprivileged who = unprivilegedUser();
    if (!who.whyNot.empty()) GTEST_SKIP() << who.whyNot;
    std::vector<PathCase> cases = {
        {"a read-only file is refused, not replaced",
         [](const fs::path& d) {
             writeText(d / "locked.pbm", "old", 0444);
             return d / "locked.pbm";
         },
         "locked.pbm: cannot write: Permission denied",
         [](const fs::path& d) {
             EXPECT_EQ(readAll(d / "locked.pbm"), "old");
             EXPECT_EQ(modeOf(d / "locked.pbm") & 07777, 0444u);
         }},
        {"a writable file is replaced keeping its permission bits",
         [](const fs::path& d) {
             writeText(d / "open.pbm", "old", 0666);
             return d / "open.pbm";
         },
         "",
         [](const fs::path& d) {
             EXPECT_EQ(readAll(d / "open.pbm"), kBytes);
             EXPECT_EQ(modeOf(d / "open.pbm") & 07777, 0666u);
         }},
    };
    // Made by root, the file belongs to another user than the writer.
    if (::geteuid() == 0)
        cases.push_back({"another user's file is refused",
         [](const fs::path& d) {
             writeText(d / "theirs.pbm", "old", 0644);
             return d / "theirs.pbm";
         },
         "theirs.pbm: cannot write: Permission denied",
         [](const fs::path& d) { EXPECT_EQ(readAll(d / "theirs.pbm"), "old"); }});
    runCases(dir_, cases, User::Unprivileged, who);
}

// A named pipe is written directly: its reader gets the bytes, and the pipe
// stays a pipe.
TEST_F(OutputPaths, ANamedPipeIsWrittenToItsReader) {
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
    // Opened for reading first, without waiting, so the writer's open finds a reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    EXPECT_EQ(writeInChild(fifo, kBytes, User::Current, {}), "");
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    ::close(reader);
    EXPECT_EQ(got, kBytes);
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
}

}  // namespace
