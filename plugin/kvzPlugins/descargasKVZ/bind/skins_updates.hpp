// Skins of the notification bar and of the update dialog: HD for a 1920-wide picture, SD for
// 1280. The bar's title is fixed; the dialog's "%s" is filled in when its class is defined.
#pragma once

#define KVZ_IMG "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/"
#define KVZ_TEXT_LOOK \
  "transparent=\"1\" backgroundColor=\"#000000\" foregroundColor=\"#00ffffff\" shadowColor=\"#000000\" " \
  "shadowOffset=\"-2,-2\""
#define KVZ_RUNNING \
  "render=\"RunningTextVel\" options=\"movetype=swimming,startpoint=0,direction=left,steptime=30,repeat=0," \
  "always=0,oneshot=0,startdelay=2000,pause=1000,backtime=3,nowrap\""
#define KVZ_RINFO_LOOK \
  "transparent=\"1\" noWrap=\"1\" zPosition=\"4\" halign=\"center\" backgroundColor=\"#000000\" " \
  "foregroundColor=\"#006cbcf0\" shadowColor=\"#000000\" shadowOffset=\"-2,-2\""

namespace kvzpy::skins {

inline constexpr const char* kBarHD =
    "<screen name=\"chkUpdatesTira\" position=\"0,962\" size=\"1921,142\" title=\"veltro updates\" "
    "flags=\"wfNoBorder\" backgroundColor=\"#50000000\">\n"
    "  <widget name=\"content\" position=\"198,4\" size=\"1,1\" font=\"RegularHD; 19\" valign=\"center\" " KVZ_TEXT_LOOK " />\n"
    "  <widget source=\"UpdatesTXT\" " KVZ_RUNNING " position=\"151,25\" size=\"1449,76\" font=\"RegularHD; 19\" "
    "valign=\"top\" " KVZ_TEXT_LOOK " />\n"
    "  <widget name=\"rinfo\" position=\"1635,20\" size=\"232,40\" font=\"RegularHD; 18\" " KVZ_RINFO_LOOK " />\n"
    "  <eLabel position=\"129,8\" size=\"3,75\" backgroundColor=\"#05252525\" zPosition=\"2\" />\n"
    "  <eLabel position=\"1620,7\" size=\"3,75\" backgroundColor=\"#05252525\" zPosition=\"2\" />\n"
    "  <ePixmap name=\"new ePixmap\" position=\"50,20\" size=\"67,52\" pixmap=\"" KVZ_IMG "descarga2-fs8.png\" "
    "zPosition=\"1\" alphatest=\"blend\" />\n"
    "  <widget name=\"ico_descarga\" position=\"45,17\" size=\"34,34\" pixmap=\"" KVZ_IMG "ico_up.png\" "
    "zPosition=\"4\" alphatest=\"blend\" />\n"
    "  <widget name=\"ico_kvz\" position=\"50,20\" size=\"67,52\" pixmap=\"" KVZ_IMG "descarga1-fs8.png\" "
    "zPosition=\"3\" alphatest=\"blend\" />\n"
    "  <eLabel name=\"new eLabel\" position=\"0,0\" size=\"1921,1\" backgroundColor=\"#50202020\" />\n"
    "</screen>";

inline constexpr const char* kBarSD =
    "<screen name=\"chkUpdatesTira\" position=\"0,635\" size=\"1281,95\" title=\"veltro updates\" "
    "flags=\"wfNoBorder\" backgroundColor=\"#50000000\">\n"
    "  <widget name=\"content\" position=\"132,128\" size=\"1,1\" font=\"Regular; 19\" valign=\"top\" " KVZ_TEXT_LOOK " />\n"
    "  <widget source=\"UpdatesTXT\" " KVZ_RUNNING " position=\"132,20\" size=\"941,48\" font=\"Regular; 20\" "
    "zPosition=\"4\" valign=\"top\" " KVZ_TEXT_LOOK " />\n"
    "  <widget name=\"rinfo\" position=\"1090,20\" size=\"155,27\" font=\"Regular; 18\" " KVZ_RINFO_LOOK " />\n"
    "  <eLabel position=\"124,5\" size=\"2,50\" backgroundColor=\"#05252525\" zPosition=\"2\" />\n"
    "  <eLabel position=\"1080,5\" size=\"2,50\" backgroundColor=\"#05252525\" zPosition=\"2\" />\n"
    "  <ePixmap name=\"new ePixmap\" position=\"50,8\" size=\"67,52\" pixmap=\"" KVZ_IMG "descarga2-fs8.png\" "
    "zPosition=\"1\" alphatest=\"blend\" />\n"
    "  <widget name=\"ico_descarga\" position=\"45,5\" size=\"34,34\" pixmap=\"" KVZ_IMG "ico_up.png\" "
    "zPosition=\"4\" alphatest=\"blend\" />\n"
    "  <widget name=\"ico_kvz\" position=\"50,8\" size=\"67,52\" pixmap=\"" KVZ_IMG "descarga1-fs8.png\" "
    "zPosition=\"3\" alphatest=\"blend\" />\n"
    "  <eLabel name=\"new eLabel\" position=\"0,0\" size=\"1281,1\" backgroundColor=\"#50202020\" />\n"
    "</screen>";

// The green label is as wide as the dialog although it starts right of the key picture.
inline constexpr const char* kDialogHD =
    "<screen position=\"50,70\" size=\"600,487\" title=\"%s\">\n"
    "  <widget name=\"respuesta\" position=\"0,0\" size=\"600,450\" zPosition=\"12\" text=\" \" font=\"RegularHD; 19\" />\n"
    "  <ePixmap name=\"new ePixmap\" position=\"7,450\" size=\"52,37\" pixmap=\"" KVZ_IMG "green.png\" "
    "alphatest=\"blend\" transparent=\"1\" />\n"
    "  <widget name=\"key_green\" position=\"58,451\" size=\"600,33\" transparent=\"1\" text=\" \" font=\"RegularHD; 16\" />\n"
    "</screen>";

inline constexpr const char* kDialogSD =
    "<screen position=\"50,70\" size=\"400,325\" title=\"%s\">\n"
    "  <widget name=\"respuesta\" position=\"0,0\" size=\"400,300\" zPosition=\"12\" text=\" \" font=\"Regular; 19\" />\n"
    "  <ePixmap name=\"new ePixmap\" position=\"5,300\" size=\"35,25\" pixmap=\"" KVZ_IMG "green.png\" "
    "alphatest=\"blend\" transparent=\"1\" />\n"
    "  <widget name=\"key_green\" position=\"39,301\" size=\"400,22\" transparent=\"1\" text=\" \" font=\"Regular; 16\" />\n"
    "</screen>";

}  // namespace kvzpy::skins

#undef KVZ_IMG
#undef KVZ_TEXT_LOOK
#undef KVZ_RUNNING
#undef KVZ_RINFO_LOOK
