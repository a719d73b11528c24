"""A small sample catalogue of our own, served by the local test server: a home page, four
categories, a folder, a search, news with a newer stamp, entry details with preview pictures,
and real entry files (archives, a picon archive and a package) built here. Pages come in the
sort order the request asks for; one file is sent slowly and one stalls halfway, so that a
download can be watched."""
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from support import DownloadServer, Reply, catalogue_reply, ipk_of, png_of, record, tar_of  # noqa: E402

NEWS_STAMP = "30-12-2026 18:00:00"
SEEN_STAMP = "01-12-2026 09:00:00"
NEWS = ("[*Skin Ocean HD*] New skin with a dark ocean theme\n"
        "[*Picons 19.2E*] Picons for every channel of the satellite\n"
        "[*Demo plug-in*] A small plug-in for the main menu\n")
# The same news as the background check asks for them (simple, no titles): one group per line
# between stars, then its entries.
NEWS_BY_GROUP = ("*Skins*\nSkin Ocean HD: a new skin with a dark ocean theme\n"
                 "*Picons*\nPicons 19.2E: picons for every channel of the satellite\n"
                 "*Plugins*\nDemo plug-in: a small plug-in for the main menu\n")


PICONS = ["1_0_1_1_1_1_C00000_0_0_0.png", "1_0_1_2_1_1_C00000_0_0_0.png"]
SLOW_SECONDS = 8        # how long the slow file takes to arrive


def build_entries():
    """The entry files by server name: what each one puts on disk is in its own data."""
    skin = tar_of({
        "usr/share/enigma2/OceanHD/skin.xml": b"<skin><!-- Ocean HD --></skin>\n",
        "tmp/post_install_veltro.sh": b"#!/bin/sh\necho 'Ocean HD ready' > /etc/oceanhd.installed\n",
    })
    picons = tar_of({PICONS[0]: png_of(8, 8), PICONS[1]: png_of(8, 8)}, gz=True)
    package = ipk_of("enigma2-plugin-extensions-demo",
                     {"./usr/lib/enigma2/python/Plugins/Extensions/DemoPlugin/plugin.py": b"# demo plug-in\n"})
    coral = tar_of({"usr/share/enigma2/CoralHD/skin.xml": b"<skin><!-- Coral HD --></skin>\n",
                    "usr/share/enigma2/CoralHD/background.png": png_of(64, 36, b"\xf0\x80\x70")})
    settings = tar_of({"etc/enigma2/settings-19e/lamedb": b"eDVB services /4/\n" * 600})
    return {"skin-oceanhd_1.0.tar": skin, "picons-19e.kvz": picons,
            "enigma2-plugin-extensions-demo_1.0_all.ipk": package, "skin-coralhd_1.2.tar": coral,
            "settings-19e_2026.tar": settings}


ENTRIES = [
    # id, title, folder, file, date, downloads, size, category, likes; latest first. The dates lie in a
    # year gone by, so their short labels carry the year on every later day and the demo prints the same.
    ("101", "Skin Ocean HD", "Skins", "skin-oceanhd_1.0.tar", "28-12-2026", "1523", None, "3", "12"),
    ("102", "Picons 19.2E", "Picons", "picons-19e.kvz", "20-12-2026", "45", None, "15", "34"),
    ("103", "Demo plug-in", "Plugins", "enigma2-plugin-extensions-demo_1.0_all.ipk", "02-11-2026", "870", None,
     "4", "0"),
    ("104", "Skin Coral HD", "Skins", "skin-coralhd_1.2.tar", "15-10-2026", "310", None, "3", "5"),
    ("105", "Settings 19.2E", "Settings", "settings-19e_2026.tar", "01-10-2026", "2210", None, "5", "1"),
]
FOLDERS = [("3", "Skins", "2"), ("15", "Picons", "1"), ("4", "Plugins", "1"), ("5", "Settings", "1")]
NOTES = {"104": " The sample server sends this file slowly, so that its download can be watched.",
         "105": " The sample server stops sending this file halfway: its download stalls."}

# The sort orders the server knows, by the value of `ordenar`; none is the latest first.
ORDERS = {
    "": lambda e: datetime.datetime.strptime(e[4], "%d-%m-%Y"),
    "likes": lambda e: int(e[8]),
    "descargas": lambda e: int(e[5]),
    "nombre": lambda e: e[1].lower(),
}


def in_order(entries, ordenar):
    key = ORDERS.get(ordenar, ORDERS[""])
    return sorted(entries, key=key, reverse=ordenar != "nombre")


class SampleCatalogue:
    def __init__(self):
        self.files = build_entries()
        self.votes = []
        self.downloads = []

    def entry_record(self, e):
        eid, title, folder, archivo, fecha, ndesc, _, idcat, likes = e
        return record(id=eid, nombre=title, carpeta=folder, archivo=archivo, fecha=fecha, ndescargas=ndesc,
                      tamano=str(len(self.files[archivo])), idcat=idcat, nlikes=likes)

    def page(self, folders, entries, ordenar):
        return catalogue_reply([record(id=i, nombre=n, numero=c) for i, n, c in folders],
                               [self.entry_record(e) for e in in_order(entries, ordenar)])

    def details(self, eid):
        e = next((e for e in ENTRIES if e[0] == eid), None)
        if e is None:
            return Reply("[*error*]")
        return Reply(record(categoria=e[2], version="1.0", idioma="en", versionvel="8.x", imagen="p%s.png" % eid,
                            modelos="all", descripcion="%s, packed by the sample catalogue.%s"
                            % (e[1], NOTES.get(eid, ""))) + "\n[*ok*]")

    def datosg(self, q):
        one = lambda k: q.get(k, [None])[0]
        ordenar = one("ordenar") or ""
        if one("like") is not None:
            self.votes.append(one("plugin"))
            return Reply("*.nlikes*1_0*\n[*ok*]")
        if one("descarga") is not None:
            self.downloads.append(one("plugin"))
            return Reply("\n[*ok*]")
        if one("buscar") is not None:
            term = one("buscar").lower()
            return Reply(self.page([], [e for e in ENTRIES if term in e[1].lower()], ordenar))
        if one("categoria") is not None:
            cat = one("categoria")
            return Reply(self.page([], [e for e in ENTRIES if e[7] == cat], ordenar))
        if one("plugin") is not None:
            return self.details(one("plugin"))
        return Reply(self.page(FOLDERS, ENTRIES, ordenar))

    def updates(self, q):
        grouped = "simple" in q and "titulos" not in q
        return Reply((NEWS_BY_GROUP if grouped else NEWS) + ".lastupdate[*" + NEWS_STAMP + "*]\n[*ok*]")

    def install(self, server):
        server.route("datosg.php", self.datosg)
        server.route("updates.php", self.updates)
        for name, data in self.files.items():
            server.files["descargas/" + name] = data
        slow, stalled = self.files["skin-coralhd_1.2.tar"], self.files["settings-19e_2026.tar"]
        binary = "application/octet-stream"
        server.files["descargas/skin-coralhd_1.2.tar"] = Reply(slow, rate=len(slow) // SLOW_SECONDS + 1,
                                                               content_type=binary)
        server.files["descargas/settings-19e_2026.tar"] = Reply(stalled, stall=3600, stall_at=len(stalled) // 2,
                                                                content_type=binary)
        for e in ENTRIES:
            server.files["capturas/p%s.png" % e[0]] = png_of(320, 180)
        return self


def serve():
    """A download server with the sample catalogue; gives (server, catalogue)."""
    server = DownloadServer()
    return server, SampleCatalogue().install(server)
