"""A small sample catalogue of our own, served by the local test server: a home page, two
categories, a folder, a search, news with a newer stamp, entry details with preview pictures,
and three real entry files (an archive, a picon archive and a package) built here."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from support import DownloadServer, Reply, catalogue_reply, ipk_of, png_of, record, tar_of  # noqa: E402

NEWS_STAMP = "30-12-2026 18:00:00"
SEEN_STAMP = "01-12-2026 09:00:00"
NEWS = ("[*Skin Ocean HD*] New skin with a dark ocean theme\n"
        "[*Picons 19.2E*] Picons for every channel of the satellite\n"
        "[*Demo plug-in*] A small plug-in for the main menu\n")


PICONS = ["1_0_1_1_1_1_C00000_0_0_0.png", "1_0_1_2_1_1_C00000_0_0_0.png"]


def build_entries():
    """The entry files by server name: what each one puts on disk is in its own data."""
    skin = tar_of({
        "usr/share/enigma2/OceanHD/skin.xml": b"<skin><!-- Ocean HD --></skin>\n",
        "tmp/post_install_veltro.sh": b"#!/bin/sh\necho 'Ocean HD ready' > /etc/oceanhd.installed\n",
    })
    picons = tar_of({PICONS[0]: png_of(8, 8), PICONS[1]: png_of(8, 8)}, gz=True)
    package = ipk_of("enigma2-plugin-extensions-demo",
                     {"./usr/lib/enigma2/python/Plugins/Extensions/DemoPlugin/plugin.py": b"# demo plug-in\n"})
    return {"skin-oceanhd_1.0.tar": skin, "picons-19e.kvz": picons,
            "enigma2-plugin-extensions-demo_1.0_all.ipk": package}


ENTRIES = [
    # id, title, folder, file, date, downloads, size, category, likes
    ("101", "Skin Ocean HD", "Skins", "skin-oceanhd_1.0.tar", "28-12-2026", "1523", None, "3", "34"),
    ("102", "Picons 19.2E", "Picons", "picons-19e.kvz", "20-12-2026", "870", None, "15", "12"),
    ("103", "Demo plug-in", "Plugins", "enigma2-plugin-extensions-demo_1.0_all.ipk", "02-11-2026", "45", None,
     "4", "0"),
]
FOLDERS = [("3", "Skins", "1"), ("15", "Picons", "1"), ("4", "Plugins", "1")]


class SampleCatalogue:
    def __init__(self):
        self.files = build_entries()
        self.votes = []
        self.downloads = []

    def entry_record(self, e):
        eid, title, folder, archivo, fecha, ndesc, _, idcat, likes = e
        return record(id=eid, nombre=title, carpeta=folder, archivo=archivo, fecha=fecha, ndescargas=ndesc,
                      tamano=str(len(self.files[archivo])), idcat=idcat, nlikes=likes)

    def page(self, folders, entries):
        return catalogue_reply([record(id=i, nombre=n, numero=c) for i, n, c in folders],
                               [self.entry_record(e) for e in entries])

    def details(self, eid):
        e = next((e for e in ENTRIES if e[0] == eid), None)
        if e is None:
            return Reply("[*error*]")
        return Reply(record(categoria=e[2], version="1.0", idioma="en", versionvel="8.x", imagen="p%s.png" % eid,
                            modelos="all", descripcion="%s, packed by the sample catalogue." % e[1]) + "\n[*ok*]")

    def datosg(self, q):
        one = lambda k: q.get(k, [None])[0]
        if one("like") is not None:
            self.votes.append(one("plugin"))
            return Reply("*.nlikes*1_0*\n[*ok*]")
        if one("descarga") is not None:
            self.downloads.append(one("plugin"))
            return Reply("\n[*ok*]")
        if one("buscar") is not None:
            term = one("buscar").lower()
            return Reply(self.page([], [e for e in ENTRIES if term in e[1].lower()]))
        if one("categoria") is not None:
            cat = one("categoria")
            return Reply(self.page([], [e for e in ENTRIES if e[7] == cat]))
        if one("plugin") is not None:
            return self.details(one("plugin"))
        return Reply(self.page(FOLDERS, ENTRIES))

    def updates(self, q):
        return Reply(NEWS + ".lastupdate[*" + NEWS_STAMP + "*]\n[*ok*]")

    def install(self, server):
        server.route("datosg.php", self.datosg)
        server.route("updates.php", self.updates)
        for name, data in self.files.items():
            server.files["descargas/" + name] = data
        for e in ENTRIES:
            server.files["capturas/p%s.png" % e[0]] = png_of(320, 180)
        return self


def serve():
    """A download server with the sample catalogue; gives (server, catalogue)."""
    server = DownloadServer()
    return server, SampleCatalogue().install(server)
