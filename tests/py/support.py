"""Test support: the local download server and fresh interpreters inside the sandbox."""
import http.server
import importlib.util
import io
import json
import os
import subprocess
import sys
import tarfile
import textwrap
import threading
import time
import urllib.parse


class Reply:
    """A reply of the download server. `rate` (bytes per second, 0: at once) sends the body slowly.
    `stall` (seconds) holds the connection after bare headers or, with `stall_at`, after that many
    bytes of a body whose whole length the headers announce."""

    def __init__(self, body=b"", status=200, stall=0.0, content_type="text/plain; charset=windows-1252",
                 rate=0, stall_at=0):
        self.body = body.encode("cp1252") if isinstance(body, str) else body
        self.status, self.stall, self.content_type = status, stall, content_type
        self.rate, self.stall_at = rate, stall_at


class DownloadServer:
    """A real HTTP server on 127.0.0.1. Routes map a path (below the base) to a Reply, a
    callable taking the parsed query and giving one, or a file folder for `wget` (bytes, or a
    Reply for a file sent slowly)."""

    base = "/DescargasFirm/Veltro/"

    def __init__(self):
        self.routes = {}
        self.requests = []          # (path, raw query) in the order they came
        self.files = {}             # path below base -> bytes
        self._stop = threading.Event()
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path, _, query = self.path.partition("?")
                owner.requests.append((path, query))
                reply = owner._reply(path, query)
                if reply.stall and not reply.stall_at:
                    self.send_response(reply.status)
                    self.end_headers()
                    owner._stop.wait(reply.stall)
                    return
                self.send_response(reply.status)
                self.send_header("Content-Type", reply.content_type)
                self.send_header("Content-Length", str(len(reply.body)))
                self.end_headers()
                body = reply.body[:reply.stall_at] if reply.stall else reply.body
                step = max(1, reply.rate // 10) if reply.rate else len(body) or 1
                try:
                    for at in range(0, len(body), step):
                        self.wfile.write(body[at:at + step])
                        self.wfile.flush()
                        if reply.rate and owner._stop.wait(0.1):
                            return
                    if reply.stall:
                        owner._stop.wait(reply.stall)
                except (BrokenPipeError, ConnectionResetError):
                    pass            # the client gave up

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.url = "http://127.0.0.1:%d%s" % (self.port, self.base)
        self.thread = threading.Thread(target=self.httpd.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
        self.thread.start()

    def _reply(self, path, query):
        rel = path[len(self.base):] if path.startswith(self.base) else path
        rel = urllib.parse.unquote(rel)
        if rel in self.files:
            found = self.files[rel]
            return found if isinstance(found, Reply) else Reply(found, content_type="application/octet-stream")
        route = self.routes.get(rel)
        if route is None:
            return Reply(b"not found", status=404)
        if callable(route):
            return route(urllib.parse.parse_qs(query, keep_blank_values=True))
        return route

    def route(self, rel, reply):
        self.routes[rel] = reply if (callable(reply) or isinstance(reply, Reply)) else Reply(reply)

    def queries(self, rel=None):
        """The raw query texts of the requests to `rel` (all requests when None)."""
        return [q for p, q in self.requests if rel is None or p == self.base + rel]

    def close(self):
        self._stop.set()
        self.httpd.shutdown()
        self.httpd.server_close()


def run_python(code, timeout=60, **env):
    """Runs `code` in a fresh interpreter inside this sandbox; gives (returncode, stdout, stderr)."""
    full_env = dict(os.environ, **env)
    proc = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          timeout=timeout, env=full_env)
    return proc.returncode, proc.stdout, proc.stderr


def skins_at_import(hd, body):
    """Runs `body` in a fresh interpreter that imported the downloads module with the makers'
    HD switch at `hd` (switched the other way afterwards: the skins keep their import-time
    choice), with a session `s`; gives the JSON value that `body` printed last."""
    code = textwrap.dedent("""
        import json, os, xml.etree.ElementTree as ET
        import Plugins.Extensions.morvaMenu.plugin as p
        p.HD = %r
        import Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ as kvz
        p.HD = not p.HD
        from StartEnigma import Session
        s = Session()
        kvz.URLXML = "http://127.0.0.1:9/"
    """) % hd + textwrap.dedent(body)
    rc, out, err = run_python(code)
    assert rc == 0, err
    return json.loads(out.splitlines()[-1])



# Catalogue replies: text records, and the page of folder and file sections the server sends.

def record(**fields):
    return "".join(".%s:|:%s:|:" % kv for kv in fields.items())


def catalogue_reply(folders=(), files=()):
    """A catalogue page: the folder records, then the file records, framed as the server does."""
    return (".categorias:|:\n" + "\n".join(folders) + "\n:|:.categoriasfin:|:\n" + "\n".join(files)
            + "\ncategoriasfin2:|:\n[*ok*]")


# The browser against a canned catalogue script, and the helpers that drive it.

def folder(id, nombre, numero="3"):
    """A folder record of a catalogue page."""
    return record(id=id, nombre=nombre, numero=numero)


def entry(id, nombre, archivo, likes="5", carpeta="Skins"):
    """A file record of a catalogue page."""
    return record(id=id, nombre=nombre, carpeta=carpeta, archivo=archivo, fecha="01-02-2024", ndescargas="1234",
                  tamano="1536", idcat="3", nlikes=likes)


class Catalogue:
    """The catalogue script: `pages` by category id ("" the home page), `search(term)` the page a
    search finds. `down` makes every request fail; a vote is answered `vote` (None: the server
    refuses it)."""

    def __init__(self, pages, search):
        self.pages, self.search = pages, search
        self.down = False
        self.vote = "ok"

    def __call__(self, query):
        if self.down:
            return Reply("", status=503)
        if "like" in query:
            return Reply("refused") if self.vote is None else Reply(self.vote + "\n[*ok*]")
        if "buscar" in query:
            return Reply(self.search(query["buscar"][0]))
        page = self.pages.get(query.get("categoria", [""])[0])
        return Reply(page) if page else Reply("[*error*]")


def names(screen):
    """The first field of each row of the page on screen."""
    return [r[0] for r in screen.listado]


def select(screen, name):
    screen["listaA"].moveToIndex(names(screen).index(name))


def press(session, *keys):
    """Presses the keys in turn; gives the screen on top afterwards."""
    for key in keys:
        session.press(key)
    return session.current_dialog


# Entry files and pictures the tests and the sample catalogue build themselves.

def tar_of(files, gz=False):
    buf = io.BytesIO()
    with tarfile.open(fileobj=buf, mode="w:gz" if gz else "w", format=tarfile.GNU_FORMAT) as tar:
        for name, data in files.items():
            info = tarfile.TarInfo(name)
            info.size, info.mode = len(data), 0o644
            tar.addfile(info, io.BytesIO(data))
    return buf.getvalue()


def ipk_of(package, files):
    control = tar_of({"./control": ("Package: %s\nVersion: 1.0\nArchitecture: all\n" % package).encode()}, gz=True)
    members = [("debian-binary", b"2.0\n"), ("control.tar.gz", control), ("data.tar.gz", tar_of(files, gz=True))]
    out = b"!<arch>\n"
    for name, data in members:
        out += ("%-16s%-12d%-6d%-6d%-8o%-10d`\n" % (name + "/", 0, 0, 0, 0o100644, len(data))).encode()
        out += data + (b"\n" if len(data) % 2 else b"")
    return out


def png_of(width, height, rgb=b"\x20\x60\xa0"):
    """A real PNG picture, from the project's placeholder tool."""
    path = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "placeholder-png.py")
    found = importlib.util.spec_from_file_location("placeholder_png", path)
    tool = importlib.util.module_from_spec(found)
    found.loader.exec_module(tool)
    return tool.png(width, height, rgb)


def pump(max_virtual_ms=30000, step_ms=100):
    """Turns the main loop until nothing is due soon: the virtual clock moves for the timers,
    and real time is given to the console processes that run."""
    import enigma
    loop = enigma.mainloop
    spent = 0
    while spent < max_virtual_ms:
        loop.idle()
        busy = bool(loop._pollers)
        due = loop.next_due()
        if not busy and (due is None or due - loop.now() > 1500):
            return
        if busy:
            time.sleep(0.01)
        loop.advance(step_ms)
        spent += step_ms


def mount(target, *args):
    """Runs mount with `args` and then `target`, and lists the target in $SANDBOX_ROOT/binds, so
    that the reset before the next test drops it."""
    subprocess.run(["mount", *args, target], check=True)
    with open(os.path.join(os.environ["SANDBOX_ROOT"], "binds"), "a") as f:
        f.write(target + "\n")


UNREADABLE_KINDS = ("folder", "eio")


def make_unreadable(path, kind):
    """Leaves `path` present but unreadable: a folder there, or ("eio") a file that opens and whose
    first read fails with EIO, as on a flash media error. The latter is this process's memory file
    bound over the path: its offset 0 is never mapped. The bind is dropped by the next reset."""
    if kind == "folder":
        if os.path.lexists(path) and not os.path.isdir(path):
            os.unlink(path)
        os.makedirs(path, exist_ok=True)
        return
    if not os.path.exists(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "wb").close()
    mount(path, "--bind", "/proc/%d/mem" % os.getpid())


def read(path):
    with open(path) as f:
        return f.read()


def write(path, data):
    """Writes a text or bytes file whole."""
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


VICTIM = "/etc/victim"


def plant_links(*links):
    """Writes "precious" to VICTIM and plants a link to it at each of `links`, where a writer
    that follows links would spoil it."""
    write(VICTIM, "precious")
    for link in links:
        os.symlink(VICTIM, link)


def planted_names(path):
    """The paths beside `path` that a rewrite of it could guess for its new file."""
    folder, name = os.path.split(path)
    return [path + ".new", path + ".new.%d" % os.getpid(), path + ".tmp", os.path.join(folder, "." + name)]


def beside(path):
    """The names in the folder of `path` that hold its name, sorted."""
    folder, name = os.path.split(path)
    return sorted(n for n in os.listdir(folder) if name in n)


def write_catalogue(folder, lang, domain, entries):
    """Compiles a message catalogue of `entries` (msgid -> msgstr) into folder/lang/LC_MESSAGES."""
    compile_catalogue(folder, lang, domain, "".join('\nmsgid "%s"\nmsgstr "%s"\n' % e for e in entries.items()))


def compile_catalogue(folder, lang, domain, body, header=""):
    """Compiles the catalogue source `body` into folder/lang/LC_MESSAGES; `header` adds lines to
    the header entry, after its charset."""
    os.makedirs(os.path.join(folder, lang, "LC_MESSAGES"), exist_ok=True)
    po = "/tmp/%s-%s.po" % (domain, lang)
    with open(po, "w", encoding="utf-8") as f:
        f.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n' + header + body)
    subprocess.run(["msgfmt", "-o", os.path.join(folder, lang, "LC_MESSAGES", domain + ".mo"), po], check=True)


# Differential tests: the same work done with the modules' own functions and with stand-ins that
# only pass the call on.

def fast_path_seed():
    """The seed of the differential tests: FAST_PATH_SEED from the environment, else a fixed one,
    so that a run is repeated exactly."""
    return int(os.environ.get("FAST_PATH_SEED", "2026"))


def pass_through(f):
    """A stand-in for `f` that only calls it with the arguments it was given; set on a class in
    place of a method, it passes the instance on as well."""
    def stand_in(*args, **kwargs):
        return f(*args, **kwargs)
    stand_in.__name__ = getattr(f, "__name__", "stand_in")
    return stand_in


def pass_through_named(put, owner, names, helpers, prefix=""):
    """Replaces each of `names` on `owner` by its pass-through stand-in where `prefix` + the name
    is among `helpers`, through `put` (setattr, or a monkeypatch's setattr to have it undone)."""
    for name in names:
        if prefix + name in helpers:
            put(owner, name, pass_through(getattr(owner, name)))


def first_difference(a, b, path="result"):
    """Where two nested results first differ, as (path, a's part, b's part); None when alike.
    Values are compared by type and repr, so 1, 1.0 and True are told apart."""
    if isinstance(a, (list, tuple)) and isinstance(b, (list, tuple)) and type(a) is type(b):
        for i, (x, y) in enumerate(zip(a, b)):
            found = first_difference(x, y, "%s[%d]" % (path, i))
            if found:
                return found
        if len(a) != len(b):
            return ("%s (length)" % path, len(a), len(b))
        return None
    if isinstance(a, dict) and isinstance(b, dict):
        for k in sorted(set(a) | set(b), key=repr):
            if k not in a or k not in b:
                return ("%s[%r] (missing)" % (path, k), a.get(k, "<none>"), b.get(k, "<none>"))
            found = first_difference(a[k], b[k], "%s[%r]" % (path, k))
            if found:
                return found
        return None
    if type(a) is not type(b) or repr(a) != repr(b):
        return (path, a, b)
    return None
