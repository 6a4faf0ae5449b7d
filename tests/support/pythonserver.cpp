// The Python oracles through one interpreter a test process: a server that
// forks a child for each script. A test program runs up to a few dozen
// oracle scripts, and each fresh interpreter spent most of its time on
// start-up and imports (numpy, shapely and fontTools' feature compiler
// take 0.1 to 0.2 s each); a forked child starts with the modules that
// it and earlier scripts of the process import already loaded, and otherwise
// runs its script as `python3 -c` would: a fresh __main__, sys.argv, the
// caller's working folder and environment, standard output to the caller,
// standard error inherited, the exit status of the script.
#include "tests/support/pythonserver.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

extern char** environ;

namespace quilltest {

namespace {

// The server: reads a request (an 8-byte length with the write end of the
// output pipe attached, then the strings), forks, and answers with the
// child's exit code. Before each script it imports the standard and
// installed modules the script imports at its top and those the scripts
// before it imported, so that the child has them (see warm below).
const char kServer[] = R"PY(
import builtins, gc, importlib, os, socket, struct, sys, types
sock = socket.socket(fileno=int(sys.argv[1]))
def exact(n, got=b''):
    while len(got) < n:
        more = sock.recv(n - len(got))
        if not more: raise EOFError
        got += more
    return got
# The fonts that scripts open through quilltest_fonts.ttfont(path, index):
# a script that opens one the server holds gets the server's (parsed once,
# its glyph order and glyph set made), and one it opened itself is opened
# by the server before the next script (see warm). The server reads a font
# whole into memory: a lazy font reads its file as it goes, and a child's
# seeks would move the file offset that the server's copy relies on. Each
# child works on its own copy of the server's fonts.
fonts = {}
asked = []
def font_key(path, index):
    st = os.stat(path)
    return [os.path.realpath(path), int(index), st.st_size, st.st_mtime_ns]
def open_font(key):
    import io
    from fontTools.ttLib import TTFont
    with open(key[0], 'rb') as f: data = f.read()
    font = TTFont(io.BytesIO(data), fontNumber=key[1], lazy=True)
    font.getGlyphOrder(); font.getGlyphSet()
    return font
def ttfont(path, index=0):
    key = font_key(path, index)
    font = fonts.get(tuple(key))
    if font is None:
        font = open_font(key); asked.append(key)
    return font
shared = types.ModuleType('quilltest_fonts')
shared.ttfont = ttfont
sys.modules['quilltest_fonts'] = shared
# A test program runs the same few scripts again and again: each text's
# imports are read from its syntax tree once (a long oracle takes 10 ms to
# parse), kept by the text's hash (a script that carries its data would
# otherwise be held whole; two texts of one hash only warm the wrong
# modules).
imports_read = {}
def imports_in(text):
    import ast
    names = imports_read.get(hash(text))
    if names is None:
        names = []
        body = ast.parse(text).body
        for node in body + [n for s in body if isinstance(s, ast.Try) for n in s.body]:
            if isinstance(node, ast.Import): names += [a.name for a in node.names]
            elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module: names.append(node.module)
        if len(imports_read) >= 256: imports_read.clear()
        imports_read[hash(text)] = names
    return names
# The modules a script imports at its top (or, run by path through runpy,
# the file's): the standard and installed ones among them.
def imports_of(script, args):
    import importlib.util
    texts = [script]
    if 'runpy.run_path' in script and args and args[0].endswith('.py'):
        with open(args[0], encoding='utf-8') as f: texts.append(f.read())
    names = []
    for text in texts: names += imports_in(text)
    wanted = []
    for name in names:
        if name in sys.modules: continue
        found = importlib.util.find_spec(name)
        if found and (found.origin or '').startswith('/usr/lib/python3'): wanted.append(name)
    return wanted
# What the server loads for the children to come: the modules the last
# child imported and the fonts it opened (reported by the child, loaded
# only once another script comes, so that the last script of a process
# costs nothing more), and the modules the next script imports at its top
# (a child's imports are otherwise made twice, by the child and again by
# the server). Whatever fails to load here the child meets on its own.
def warm(reported, script, args):
    names = []
    for name in reported:
        if name.startswith('\x01'):
            # A font the script opened, unless it changed since (the last
            # few fonts are kept).
            try:
                import json
                key = json.loads(name[1:])
                if tuple(key) not in fonts and font_key(key[0], key[1]) == key:
                    while len(fonts) >= 8: del fonts[next(iter(fonts))]
                    fonts[tuple(key)] = open_font(key)
            except BaseException: pass
        else:
            names.append(name)
    try: names += imports_of(script, args)
    except BaseException: pass
    for name in names:
        if name not in sys.modules:
            try: importlib.import_module(name)
            except BaseException: pass
pending = []
def child(strings, report):
    cwd, env, script, *args = strings
    os.chdir(cwd)
    os.environ.clear()
    os.environ.update(kv.split('=', 1) for kv in env.split('\0') if '=' in kv)
    sys.argv = ['-c'] + args
    # The oracles build millions of small objects (fontTools' tables and
    # charstrings, feaLib's statements) and leave few cycles: collecting
    # every 700 allocations spent up to a tenth of a script's time finding
    # none. A script lives for seconds, so what cycles it leaves wait.
    gc.set_threshold(20000, 50, 100)
    # Generators seeded when the server imported them would repeat
    # themselves in every child.
    if 'random' in sys.modules: sys.modules['random'].seed()
    if 'numpy.random' in sys.modules: sys.modules['numpy.random'].seed()
    before = set(sys.modules)
    main = types.ModuleType('__main__')
    main.__builtins__ = builtins
    sys.modules['__main__'] = main
    def imported():
        names = [n for n, m in list(sys.modules.items()) if n not in before and
                 (getattr(m, '__file__', None) or '').startswith('/usr/lib/python3')]
        import json
        names += ['\x01' + json.dumps(key) for key in asked]
        try: os.write(report, '\n'.join(names).encode())
        except OSError: pass
    import atexit
    atexit.register(imported)
    try:
        exec(compile(script, '<string>', 'exec'), main.__dict__)
    except SystemExit:
        raise
    except BaseException:
        kind, value, tb = sys.exc_info()
        sys.excepthook(kind, value, tb.tb_next)
        raise SystemExit(1)
    raise SystemExit(0)
while True:
    try:
        head, fds, _, _ = socket.recv_fds(sock, 8, 1)
        if not head: break
        head = exact(8, head)
    except (EOFError, OSError):
        break
    (size,) = struct.unpack('<Q', head)
    body = exact(size)
    strings = []
    at = 0
    while at < len(body):
        (n,) = struct.unpack_from('<I', body, at)
        strings.append(body[at + 4:at + 4 + n].decode('utf-8', 'surrogateescape'))
        at += 4 + n
    out = fds[0]
    # Before the child: what the scripts before it opened and imported, and
    # the modules this script imports at its top.
    warm(pending, strings[2], strings[3:])
    pending = []
    r, w = os.pipe()
    # What the server holds is no child's garbage: a child's collections
    # leave it alone (and its pages unwritten).
    gc.freeze()
    pid = os.fork()
    if pid == 0:
        os.close(r)
        sock.close()
        os.dup2(out, 1)
        os.close(out)
        null = os.open(os.devnull, os.O_RDONLY)
        os.dup2(null, 0)
        os.close(null)
        child(strings, w)
    os.close(out)
    os.close(w)
    names = b''
    while True:
        more = os.read(r, 65536)
        if not more: break
        names += more
    os.close(r)
    _, status = os.waitpid(pid, 0)
    sock.sendall(struct.pack('<i', os.waitstatus_to_exitcode(status)))
    pending = [name for name in names.decode().split('\n') if name]
)PY";

bool sendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

bool recvAll(int fd, char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

class Server {
 public:
  ~Server() {
    if (getpid() == owner_) stop();
  }

  // Runs the script in a child of the server; false when there is no
  // server (it could not start, or it died), with nothing run.
  bool run(const std::string& script, const std::vector<std::string>& args, std::string* out, int* exitCode) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) start();
    // A child of the test process (a death test) shares the server's
    // socket with its parent: it runs its scripts itself.
    if (socket_ < 0 || getpid() != owner_) return false;
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) return false;

    std::string body;
    auto add = [&body](const std::string& s) {
      const uint32_t n = uint32_t(s.size());
      body.append(reinterpret_cast<const char*>(&n), sizeof n);
      body += s;
    };
    char cwd[4096];
    add(getcwd(cwd, sizeof cwd) ? cwd : ".");
    std::string env;
    for (char** e = environ; e && *e; ++e) env.append(*e).push_back('\0');
    add(env);
    add(script);
    for (const std::string& a : args) add(a);

    const uint64_t size = body.size();
    iovec iov{const_cast<uint64_t*>(&size), sizeof size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &pipefd[1], sizeof(int));
    ssize_t sent;
    do {
      sent = sendmsg(socket_, &msg, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    close(pipefd[1]);
    if (sent != ssize_t(sizeof size) || !sendAll(socket_, body.data(), body.size())) {
      close(pipefd[0]);
      stop();
      // The server had not taken the whole request: the script did not run.
      return false;
    }
    char buf[65536];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) out->append(buf, size_t(n));
    close(pipefd[0]);
    int32_t code = -1;
    if (!recvAll(socket_, reinterpret_cast<char*>(&code), sizeof code)) {
      // The server died with the script under way: it reads as a crash.
      stop();
      code = -1;
    }
    if (exitCode) *exitCode = code < 0 ? -1 : code;
    return true;
  }

 private:
  void start() {
    started_ = true;
    owner_ = getpid();
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = fork();
    if (pid == 0) {
      // The server's end stays open across exec; its standard input and
      // output are nobody's (each child gets the caller's output).
      fcntl(fds[1], F_SETFD, 0);
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0) dup2(null, 0), dup2(null, 1);
      const char* argv[] = {"/usr/bin/python3", "-c", kServer, fd.c_str(), nullptr};
      execv(argv[0], const_cast<char**>(argv));
      _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      return;
    }
    pid_ = pid;
    socket_ = fds[0];
  }

  void stop() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  std::mutex mutex_;
  bool started_ = false;
  int socket_ = -1;
  pid_t pid_ = -1;
  pid_t owner_ = -1;
};

}  // namespace

bool runPythonServed(const std::string& script, const std::vector<std::string>& args, std::string* out,
                     int* exitCode) {
  static Server server;
  return server.run(script, args, out, exitCode);
}

}  // namespace quilltest
