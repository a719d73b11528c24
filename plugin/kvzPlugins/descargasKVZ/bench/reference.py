"""A catalogue page in plain Python, written the way a stock list is: the reply parsed into rows,
the rows sorted and assembled, then one list entry per row and the selection's help line. The
benchmark checks that it gives exactly the module's rows and entries before it times either."""
import datetime
import gettext
import time
from urllib.parse import quote

from boxbranding import getImageBuild, getImageVersion
from Components.MultiContent import MultiContentEntryPixmapAlphaBlend, MultiContentEntryText
from enigma import BT_KEEP_ASPECT_RATIO, BT_SCALE, RT_HALIGN_RIGHT
from Plugins.Extensions.morvaMenu.plugin import fhd
from Plugins.Extensions.morvaMenu.tlane import veltroSB
from Tools.Directories import fileExists
from Tools.LoadPixmap import LoadPixmap

carpetaimg = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/"
USUARIOXML = "kwm7391q"
lenguaje = "en"
valor_ordenar = ""
reply = None        # what the server "sends": set by the benchmark


def _(txt):
    t = gettext.dgettext("descargasKVZ", txt)
    if t == txt:
        t = gettext.gettext(txt)
    return t


def execurlext(nscript, parametros):
    return reply


def getVersion():
    try:
        return getImageVersion() + "." + getImageBuild()
    except Exception:
        return "VERSION NA"


def devcodmodelo():
    try:
        with open("/usr/bin/Veltro.info") as f:
            line = f.readline()
        return [line.split("[")[1].split("]")[0], line.split("]")[1].strip()]
    except Exception:
        return ["0", "Generic receptor"]


def devStrTm(cadena, inicio, fin):
    if inicio == "" or inicio not in cadena:
        return ""
    piece = cadena.split(inicio)[1]
    if fin != "":
        piece = piece.split(fin)[0]
    return piece


def devDato(cadena, cual, cual2=None):
    fin = ":|:" if cual2 is None else cual2 + ":|:"
    return devStrTm(cadena, "." + cual + ":|:", fin)


def devUrlContenido(pcarpeta=None, nombretit="", siforzar=False):
    lcarpetas = []
    larchivos = []
    if pcarpeta is None:
        pcarpeta = ""
    vordenar = valor_ordenar
    if pcarpeta in ("1", "-1"):
        pcarpeta = ""
    if pcarpeta == "" and vordenar == "nombre":
        vordenar = ""
    buscar = _("Search of") + " [" in nombretit
    lospar = "usuario=" + quote(USUARIOXML, safe="") + "&version=" + quote(getVersion(), safe="")
    if buscar:
        lospar += "&buscar=" + quote(pcarpeta, safe="")
    elif pcarpeta != "":
        lospar += "&categoria=" + quote(pcarpeta, safe="")
    if lenguaje != "es":
        lospar += "&idioma=en"
    if vordenar != "":
        lospar += "&ordenar=" + quote(vordenar, safe="")
    lospar += "&modelo=" + quote(devcodmodelo()[0], safe="")
    lospar += "&stamp=" + str(int(time.mktime(time.localtime())))
    ret = execurlext("datosg.php", lospar)
    if ret is None:
        return None
    for linea in devDato(ret, "categorias", ":|:.categoriasfin").split("\n"):
        if len(linea) < 6:
            continue
        lcarpetas.append([devDato(linea, "nombre"), "d", devDato(linea, "id"), devDato(linea, "numero"),
                          None, None, None, None, None])
    for linea in devDato(ret, "categoriasfin", "categoriasfin2").split("\n"):
        if len(linea) < 6:
            continue
        id = devDato(linea, "id")
        titulo = devDato(linea, "nombre")
        if pcarpeta == "" or buscar:
            titulo = titulo + " | " + devDato(linea, "carpeta")
        archivo = devDato(linea, "archivo")
        fecha = devDato(linea, "fecha")
        ndescargas = devDato(linea, "ndescargas")
        try:
            tamano = int(devDato(linea, "tamano"))
        except ValueError:
            tamano = 0
        idcat = devDato(linea, "idcat")
        nlikes = devDato(linea, "nlikes")
        larchivos.append([archivo, "a" + idcat, id, titulo, tamano, fecha, nlikes, 0, ndescargas])
    inicio = ["<" + _("Home") + ">", "d", "-1", None, None, None, None, None, None]
    if pcarpeta == "":
        lcarpetas.append(inicio)
    lcarpetas.sort(key=lambda r: _(r[0]).upper())
    listafin = []
    if pcarpeta == "":
        listafin.append(["<" + _("Categories") + ">", "d", "-2", None, None, None, None, None, None])
        listafin.append(["<" + _("openPLI downloads").replace("openPLI", "Enigma2") + ">", "d", "-3",
                         None, None, None, None, None, None])
    else:
        listafin.append(inicio)
        if "/*/" in nombretit:
            listafin.append(["<" + _("Back") + ">", "d", "0", None, None, None, None, None, None])
        listafin.extend(lcarpetas)
    listafin.extend(larchivos)
    return [len(lcarpetas), len(larchivos), listafin]


def quitaextension(deque):
    ext = deque.split(".")[-1]
    if ext == "":
        return deque
    return deque.replace("." + ext, "")


def FormatWithCommas(value, sepmil=".", sepdec=",", ndecimales=0, cmoneda=""):
    try:
        if value is None or str(value) == "":
            return ""
        return ("{:,." + str(ndecimales) + "f" + cmoneda + "}").format(float(value)) \
            .replace(",", "#").replace(".", sepdec).replace("#", sepmil)
    except Exception:
        return ""


def Humanizer(size, mostrarbytes=False):
    if size < 1024:
        return str(size) + " bytes"
    if size < 1048576:
        ret = "%.2f Kb" % (size / 1024.0)
    elif size < 1073741824:
        ret = "%.2f Mb" % (size / 1048576.0)
    else:
        ret = "%.2f Gb" % (size / 1073741824.0)
    if mostrarbytes:
        ret += " (" + str(size) + " bytes)"
    return ret


def devLikes(numero, sepa=" | "):
    n = int(numero)
    if n <= 0:
        return ""
    if n <= 10:
        return sepa + "<10"
    if n <= 20:
        return sepa + "<20"
    return sepa + FormatWithCommas(n)


def formateafecha(lafecha=None, sepa="/", corta=True, hora=False):
    if lafecha is None:
        return None
    try:
        ahora = time.localtime()
        dia = time.strftime("%d", lafecha)
        mes = time.strftime("%B", lafecha)
        anio = time.strftime("%Y", lafecha)
        if int(anio) < 2009:
            return " "
        hoy = datetime.date(ahora.tm_year, ahora.tm_mon, ahora.tm_mday)
        fecha = datetime.date(lafecha.tm_year, lafecha.tm_mon, lafecha.tm_mday)
        semana = _(time.strftime("%A", lafecha))
        if fecha == hoy:
            semana = _("Today") + " " + semana
        elif fecha == hoy - datetime.timedelta(days=1):
            semana = _("Yesterday") + " " + semana
        shora = " " + time.strftime("%H:%M", lafecha) if hora else ""
        if corta:
            ret = semana + ", " + dia + sepa + _(mes)
            if anio != time.strftime("%Y", ahora):
                ret += sepa + anio
            return ret + shora
        return _(semana) + ", " + dia + sepa + _(mes) + sepa + anio + shora
    except Exception:
        return None


def IniciaSelListEntryArchivo(texto, imagen="Otros", instalado=False, tamano=None, fecha=None, votossi=None,
                              votosno=None, sivotado=None):
    res = [texto]
    png = carpetaimg + imagen + "-fs8.png"
    carpeta = imagen[0] == "d"
    ntamano = ""
    if carpeta:
        if not fileExists(png):
            imagen = "d"
        if tamano is not None and tamano != "0" and tamano != "":
            ntamano = str(tamano) + " " + _("File(s)")
    elif not fileExists(png):
        imagen = "a"
    titulo = texto
    if len(titulo) > 69:
        sufijo = ""
        limite = 69
        partes = titulo.split(" | ")
        if len(partes) > 1:
            titulo = partes[0]
            sufijo = " | " + partes[1]
            limite = 69 - len(sufijo)
        titulo = titulo[:limite] + "..." + sufijo
    x = 61 if carpeta else 48
    res.append(MultiContentEntryText(pos=(fhd(x), fhd(12, 1.8)), size=(fhd(655), fhd(25)), font=0, text=titulo))
    if ntamano != "":
        res.append(MultiContentEntryText(pos=(fhd(300), fhd(12)), size=(fhd(630), fhd(25)), font=1,
                                         flags=RT_HALIGN_RIGHT, text=ntamano))
    if fecha is not None:
        cfecha = fecha
        try:
            cfecha = formateafecha(time.strptime(fecha, "%d-%m-%Y"))
        except Exception:
            pass
        if cfecha:
            res.append(MultiContentEntryText(pos=(fhd(300), 1), size=(fhd(630), fhd(23)), font=1,
                                             flags=RT_HALIGN_RIGHT, color=0x999999, text=cfecha))
    png = carpetaimg + imagen + "-fs8.png"
    if fileExists(png):
        if carpeta:
            res.append(MultiContentEntryPixmapAlphaBlend(pos=(fhd(6), fhd(0)), size=(fhd(48), fhd(48)),
                                                         png=LoadPixmap(png), flags=BT_SCALE | BT_KEEP_ASPECT_RATIO))
        else:
            res.append(MultiContentEntryPixmapAlphaBlend(pos=(fhd(14), fhd(10)), size=(fhd(32), fhd(32)),
                                                         png=LoadPixmap(png), flags=BT_SCALE | BT_KEEP_ASPECT_RATIO))
    if instalado:
        res.append(MultiContentEntryPixmapAlphaBlend(pos=(fhd(5), fhd(5)), size=(fhd(20), fhd(20)),
                                                     png=LoadPixmap(carpetaimg + "infochfs8.png"),
                                                     flags=BT_SCALE | BT_KEEP_ASPECT_RATIO))
    try:
        likes = int(votossi) if votossi is not None else 0
    except ValueError:
        likes = 0
    if likes > 0:
        x = 930 - 176
        largo = min(max(likes, 3), 176)
        res.append(MultiContentEntryPixmapAlphaBlend(pos=(fhd(x), fhd(26)), size=(fhd(23), fhd(23)),
                                                     png=LoadPixmap(carpetaimg + "vgreen-fs8.png"),
                                                     flags=BT_SCALE | BT_KEEP_ASPECT_RATIO))
        res.append(MultiContentEntryPixmapAlphaBlend(pos=(fhd(x), fhd(23)), size=(fhd(largo), fhd(2)),
                                                     png=LoadPixmap(carpetaimg + "lver-fs8.png"), flags=BT_SCALE))
        res.append(MultiContentEntryPixmapAlphaBlend(pos=(fhd(x + largo), fhd(23)),
                                                     size=(fhd(176 - largo + 1), fhd(2)),
                                                     png=LoadPixmap(carpetaimg + "lroj-fs8.png"), flags=BT_SCALE))
        res.append(MultiContentEntryText(pos=(fhd(x + 26), fhd(28)), size=(fhd(100), fhd(25)), font=1,
                                         text=devLikes(likes, "")))
        if sivotado:
            res.append(MultiContentEntryPixmapAlphaBlend(pos=(fhd(930 - 23), fhd(26)), size=(fhd(23), fhd(22)),
                                                         png=LoadPixmap(carpetaimg + "bred-fs8.png"),
                                                         flags=BT_SCALE | BT_KEEP_ASPECT_RATIO))
    return res


def votado(votados, id):
    return ("," + str(id) + ",") in ("," + votados)


def actualizaScrolls(self, eninfo=False):
    veltroSB(objectoself=self, nombrelista="listaA", barra="barrapix", altoitem=50, imagen=True)
    veltroSB(objectoself=self, nombrelista="barrapix3", barra="barrapix3", altoitem=50, imagen=True)
    if eninfo:
        self["barrapix_arr"].hide()
        self["barrapix_abj"].hide()
        self["barrapix3_arr"].show()
        self["barrapix3_abj"].show()
    else:
        if not self.modoarchivo:
            self["barrapix_arr"].hide()
            self["barrapix_abj"].hide()
        self["barrapix3_arr"].hide()
        self["barrapix3_abj"].hide()


def muevesel(self):
    if len(self.listado) == 0:
        return
    fila = self.listado[self["listaA"].getSelectionIndex()]
    if fila[1][0] == "a":
        instruccion = _("Select entry and press [OK] for install.")
        if votado(self.votados, fila[2]):
            self["img_red"].show()
            self["key_red"].show()
            self["key_green"].hide()
            self["img_green"].hide()
        else:
            self["img_red"].hide()
            self["key_green"].show()
            self["img_green"].show()
            self["key_red"].hide()
        likes = devLikes(fila[6])
        if likes != "":
            likes += " " + _("likes")
        info = _("Size of file") + ": " + Humanizer(fila[4], False) + " | " + _("Number of Downloads") + ": " + \
            FormatWithCommas(fila[8]) + likes + "\n" + instruccion
        self["img_ok"].show()
        self["key_ok"].show()
        self["key_yellow"].hide()
        self["img_yellow"].hide()
        self["key_help"].setText(info)
        return
    ayudas = {"retry": "Press [OK] to retry", "-1": "Press [OK] to go Home",
              "-2": "Press [OK] to obtain the list of categories", "0": "Press [OK] to go back"}
    if fila[2] == "-3":
        ayuda = _("Press [OK] to go openPLI plugins/extensions download options").replace("openPLI", "Enigma2")
    else:
        ayuda = _(ayudas.get(fila[2], "Press [OK] for go to selected item"))
    self["key_help"].setText(ayuda)
    for n in ("key_green", "img_green", "img_ok", "key_ok"):
        self[n].hide()


def crealistado(self):
    lista = []
    for fila in self.listado:
        if fila[1] == "d":
            icono = "a-3" if self.carpeta == "-3" and fila[2] != "-1" else "d" + str(fila[2])
            lista.append(IniciaSelListEntryArchivo(fila[0], icono, False, fila[3], None, None, None, None))
        else:
            lista.append(IniciaSelListEntryArchivo(fila[3], "a" + fila[1][1:], quitaextension(fila[0]) in self.instalados,
                                                   fila[4], fila[5], fila[6], fila[7], votado(self.votados, fila[2])))
    self["listaA"].show()
    self["listaA"].setList(lista)
    self["listaA"].selectionEnabled(1)
    self["img_fondo"].show()
    actualizaScrolls(self)
    muevesel(self)


# ---- the fixture: a category page of a given number of rows ------------------------------------

CATEGORY, BREADCRUMB = "7", "<Categories>/*/Skins"
FOLDER_PICTURES = ("d12",)          # folders with a picture of their own; the rest take "d"
FILE_PICTURES = ("a3",)


def record(**fields):
    return "".join(".%s:|:%s:|:" % kv for kv in fields.items())


def page_reply(rows):
    """The reply for a category page of `rows` rows: Home and Back, a folder for every tenth row,
    entries for the rest, with likes, dates, sizes and titles of every kind the builder tells apart."""
    folders = max(1, rows // 10)
    files = rows - 2 - folders
    today = datetime.date.today()
    dates = [today, today - datetime.timedelta(days=1), today - datetime.timedelta(days=5),
             datetime.date(today.year - 1, 3, 1)]
    folder_lines = [record(id=str(10 + i), nombre="Folder %04d" % ((i * 7919) % folders), numero=str(i % 3 * 7))
                    for i in range(folders)]
    file_lines = []
    for i in range(files):
        if i % 17 == 5:
            fecha = "31-02-2024"            # no such day: shown as sent
        elif i % 17 == 9:
            fecha = "15-06-2008"            # before 2009: a blank
        else:
            fecha = dates[i % len(dates)].strftime("%d-%m-%Y")
        nombre = "Entry %d" % i if i % 9 else "A long entry title that the list has to shorten %d | with its folder" % i
        file_lines.append(record(id=str(1000 + i), nombre=nombre, carpeta="Skins", archivo="entry-%d_1.0_all.ipk" % i,
                                 fecha=fecha, ndescargas=str(i * 37 % 5000), tamano=str(i * 7919 % 5000000),
                                 idcat=str(i % 5), nlikes=str((0, 3, 15, 50, 1500)[i % 5])))
    return (".categorias:|:\n" + "\n".join(folder_lines) + "\n:|:.categoriasfin:|:\n" + "\n".join(file_lines)
            + "\ncategoriasfin2:|:\n")


def set_up(module):
    """Pictures in place, and the server's reply served from memory to both builders."""
    for name in FOLDER_PICTURES + FILE_PICTURES:
        with open(carpetaimg + name + "-fs8.png", "wb") as f:
            f.write(b"png")
    import collections
    import Plugins.Extensions.morvaMenu.tlane as tlane
    tlane.calls = collections.deque(maxlen=4)    # the stand-in records every call
    module.execurlext = execurlext


def browser(module):
    """A browser screen on the category page, with some entries installed and some voted."""
    from StartEnigma import Session
    screen = module.descargasKVZ(Session())
    screen.carpeta = CATEGORY
    screen.instalados = ["entry-%d_1.0_all" % i for i in range(0, 90, 3)]
    screen.votados = "".join("%d," % (1000 + i) for i in range(0, 200, 4))
    return screen


def load(page_builder, screen, rows_text):
    global reply
    reply = rows_text
    page = page_builder(CATEGORY, nombretit=BREADCRUMB)
    screen.listado = page[2]
    return page


def entry_form(entry):
    """A list entry as plain values: the value, then each drawing entry's type and keywords, a
    picture by its file."""
    out = [entry[0]]
    for part in entry[1:]:
        args = dict(part.args)
        if "png" in args:
            args["png"] = getattr(args["png"], "path", args["png"])
        out.append((part.type, sorted(args.items())))
    return out


def check(module, screen, rows_text):
    """What differs between the module's page and this one: a list of texts, empty when none."""
    wrong = []
    theirs = load(module.devUrlContenido, screen, rows_text)
    screen.crealistado()
    their_entries = [entry_form(e) for e in screen["listaA"].list]
    their_help = screen["key_help"].getText()
    ours = load(devUrlContenido, screen, rows_text)
    crealistado(screen)
    our_entries = [entry_form(e) for e in screen["listaA"].list]
    if theirs != ours:
        wrong.append("pages differ")
    for i, (a, b) in enumerate(zip(their_entries, our_entries)):
        if a != b:
            part = next(j for j in range(max(len(a), len(b))) if j >= min(len(a), len(b)) or a[j] != b[j])
            wrong.append("entry %d, part %d: module %r, plain Python %r"
                         % (i, part, a[part] if part < len(a) else None, b[part] if part < len(b) else None))
            break
    if len(their_entries) != len(our_entries) or len(our_entries) != len(ours[2]):
        wrong.append("entry counts differ")
    if their_help != screen["key_help"].getText():
        wrong.append("help lines differ")
    return wrong


def plain_page(screen, rows_text):
    load(devUrlContenido, screen, rows_text)
    crealistado(screen)


def module_page(module, screen, rows_text):
    load(module.devUrlContenido, screen, rows_text)
    screen.crealistado()
