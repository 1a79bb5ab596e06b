"""A private CUPS server in a temporary folder, for tests that print.

Everything it needs lives under one folder; clients reach it through
CUPS_SERVER (a Unix socket in that folder). The system's CUPS is never
touched. It also offers a raw socket listener that keeps what a queue sends.
"""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class CupsServer:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="kalendrix-cups-")
        # cupsd runs its filters and backends as lp: let them into the folder.
        os.chmod(self.dir, 0o755)
        self.socket = os.path.join(self.dir, "run", "cups.sock")
        self.port = free_port()
        self.process = None
        self.env = dict(os.environ, CUPS_SERVER=self.socket)
        # No user lpoptions may choose a destination behind the test's back.
        self.env["HOME"] = self.dir
        for name in ("LPDEST", "PRINTER"):
            self.env.pop(name, None)
        self._write_config()

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def _write_config(self):
        for sub in ("etc", "etc/ppd", "etc/ssl", "spool", "spool/tmp", "run", "cache", "log"):
            os.makedirs(self.path(sub), exist_ok=True)
        d = self.dir
        with open(self.path("etc", "cups-files.conf"), "w") as f:
            f.write(
                f"ServerRoot {d}/etc\n"
                f"RequestRoot {d}/spool\n"
                f"TempDir {d}/spool/tmp\n"
                f"StateDir {d}/run\n"
                f"CacheDir {d}/cache\n"
                f"AccessLog {d}/log/access_log\n"
                f"ErrorLog {d}/log/error_log\n"
                f"PageLog {d}/log/page_log\n"
                "FileDevice Yes\n"
                f"Printcap {d}/run/printcap\n"
                "SystemGroup root\n"
            )
        with open(self.path("etc", "cupsd.conf"), "w") as f:
            f.write(
                f"Listen {self.socket}\n"
                f"Listen 127.0.0.1:{self.port}\n"
                "LogLevel info\n"
                "Browsing No\n"
                "WebInterface No\n"
                "DefaultAuthType None\n"
                "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
            )

    def _command(self):
        return ["cupsd", "-f", "-c", self.path("etc", "cupsd.conf"),
                "-s", self.path("etc", "cups-files.conf")]

    def start(self):
        subprocess.run(["cupsd", "-t"] + self._command()[2:], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.process = subprocess.Popen(self._command(), env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("cupsd ended at start:\n" + self.log())
            r = subprocess.run(["lpstat", "-r"], env=self.env, capture_output=True, text=True)
            if "is running" in r.stdout and "not" not in r.stdout:
                return
            time.sleep(0.05)
        raise RuntimeError("cupsd did not come up:\n" + self.log())

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def run(self, *command):
        """Runs a CUPS client command against this server; fails loudly."""
        r = subprocess.run(list(command), env=self.env, capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"{' '.join(command)}: {r.stdout}{r.stderr}")
        return r.stdout

    def wait_until_idle(self, timeout=60):
        """Waits until no job is pending or printing."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.run("lpstat", "-o").strip():
                return
            time.sleep(0.1)
        raise RuntimeError("jobs still queued:\n" + self.run("lpstat", "-o") + self.log())

    def log(self):
        try:
            with open(self.path("log", "error_log"), errors="replace") as f:
                return f.read()[-4000:]
        except OSError:
            return "(no error_log)"

    def close(self):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.close()


class RawListener:
    """Accepts connections on a free port of 127.0.0.1 and keeps the bytes
    of each one, as a socket:// printer would take them."""

    def __init__(self):
        self.server = socket.socket()
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(4)
        self.port = self.server.getsockname()[1]
        self.connections = []
        self.closed = 0
        self._lock = threading.Lock()
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.server.accept()
            except OSError:
                return
            with conn:
                data = bytearray()
                with self._lock:
                    self.connections.append(data)
                while chunk := conn.recv(65536):
                    with self._lock:
                        data += chunk
            with self._lock:
                self.closed += 1

    def received(self):
        """The bytes of every connection so far, one entry each."""
        with self._lock:
            return [bytes(c) for c in self.connections]

    def wait_closed(self, count, timeout=60):
        """The bytes of the first count connections once they have ended."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self._lock:
                if self.closed >= count:
                    return [bytes(c) for c in self.connections]
            time.sleep(0.05)
        raise TimeoutError(f"{self.closed} of {count} printouts arrived")

    def close(self):
        self.server.close()
