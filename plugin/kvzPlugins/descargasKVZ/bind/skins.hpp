// The two skins of the browser screen: HD for a 1920-wide picture, SD for 1280. The title
// "%s" is filled in when the class is defined.
#pragma once

namespace kvzpy::skins {

inline constexpr const char* kBrowserHD = R"xml(<screen name="descargasKVZ" position="center,70" size="1500,915" title="%s">
  <widget name="textoinfo" position="12,187" size="1455,675" valign="top" halign="left" text=" " font="RegularHD; 18" zPosition="2" transparent="1" />
  <eLabel name="linea1" position="12,186" size="1455,1" backgroundColor="#00555555" />
  <eLabel name="linea2" position="12,864" size="1455,1" backgroundColor="#00555555" />
  <widget name="listaA" position="12,187" size="1455,675" scrollbarMode="showOnDemand" zPosition="12" transparent="1" />
  <widget name="img_fondo" position="12,187" size="1455,675" alphatest="blend" zPosition="11" transparent="1" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/fondodesHD-fs8.png" />
  <widget name="modo" position="12,0" size="1455,45" backgroundColor="#ffffff" foregroundColor="#000000" text=" " font="RegularHD; 19" noWrap="1" valign="center" />
  <ePixmap name="new ePixmap" position="1161,876" size="52,37" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/imgvk/blueHD.png" alphatest="blend" transparent="1" />
  <widget name="key_green" position="77,877" size="300,33" transparent="1" font="RegularHD; 16" />
  <widget name="key_blue" position="1212,877" size="543,33" transparent="1" text="News" font="RegularHD; 16" />
  <widget name="img_red" position="264,876" size="52,37" zPosition="2" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/hdbred-fs8.png" transparent="1" alphatest="blend" />
  <widget name="key_red" position="315,877" size="300,33" transparent="1" font="RegularHD; 16" />
  <widget name="img_yellow" position="555,876" size="52,37" zPosition="2" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/imgvk/yellowHD.png" transparent="1" alphatest="blend" />
  <widget name="key_yellow" position="606,877" size="432,33" transparent="1" font="RegularHD; 16" />
  <widget name="key_help" position="12,63" size="813,105" backgroundColor="#000000" transparent="1" font="RegularHD; 17" halign="left" zPosition="-10" valign="center" foregroundColor="#00999999" shadowColor="#000000" shadowOffset="-2,-2" />
  <ePixmap name="ds" position="832,52" size="634,126" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/bdsHD-fs8.png" alphatest="blend" zPosition="-10" />
  <widget name="key_mode" position="12,12" size="1027,33" transparent="1" text=" " font="RegularHD; 15" halign="left" />
  <widget name="img_green" position="26,876" size="52,37" zPosition="2" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/hdbgreen-fs8.png" transparent="1" alphatest="blend" />
  <widget name="barrapix_arr" position="0,0" size="30,30" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="barrapix_abj" position="0,0" size="30,30" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="barrapix3_arr" position="12,187" size="1455,675" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="barrapix3_abj" position="0,0" size="30,30" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="key_ok" position="606,877" size="432,33" transparent="1" font="RegularHD; 16" />
  <ePixmap name="new ePixmap" position="855,876" size="52,37" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/imgvk/menuHD.png" alphatest="blend" transparent="1" />
  <widget name="key_options" position="907,877" size="432,33" transparent="1" font="RegularHD; 16" />
  <widget name="img_ok" position="555,876" size="52,37" zPosition="2" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/imgvk/okHD.png" transparent="1" alphatest="blend" />
</screen>)xml";

inline constexpr const char* kBrowserSD = R"xml(<screen name="descargasKVZ" position="center,70" size="1000,610" title="%s">
  <widget name="textoinfo" position="8,125" size="970,450" valign="top" halign="left" text=" " font="Regular; 18" zPosition="2" transparent="1" />
  <eLabel name="linea1" position="8,124" size="970,1" backgroundColor="#00555555" />
  <eLabel name="linea2" position="8,576" size="970,1" backgroundColor="#00555555" />
  <widget name="listaA" position="8,125" size="970,450" scrollbarMode="showOnDemand" zPosition="12" transparent="1" />
  <widget name="img_fondo" position="8,125" size="970,450" alphatest="blend" zPosition="11" transparent="1" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/fondodes-fs8.png" />
  <widget name="modo" position="8,0" size="970,30" backgroundColor="#ffffff" foregroundColor="#000000" text=" " font="Regular; 19" noWrap="1" valign="center" />
  <ePixmap name="new ePixmap" position="774,584" size="35,25" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/blue.png" alphatest="blend" transparent="1" />
  <widget name="key_green" position="60,585" size="200,22" transparent="1" font="Regular; 16" />
  <widget name="key_blue" position="808,585" size="362,22" transparent="1" text="News" font="Regular; 16" />
  <widget name="img_red" position="176,584" size="35,25" zPosition="2" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/bred-fs8.png" transparent="1" alphatest="blend" />
  <widget name="key_red" position="210,585" size="200,22" transparent="1" font="Regular; 16" />
  <widget name="img_yellow" position="370,584" size="35,25" zPosition="2" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/yellow.png" transparent="1" alphatest="blend" />
  <widget name="key_yellow" position="404,585" size="288,22" transparent="1" font="Regular; 16" />
  <widget name="key_help" position="8,42" size="542,70" backgroundColor="#000000" transparent="1" font="Regular; 17" halign="left" zPosition="-10" valign="center" foregroundColor="#00999999" shadowColor="#000000" shadowOffset="-2,-2" />
  <ePixmap name="ds" position="555,35" size="423,84" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/bds-fs8.png" alphatest="blend" zPosition="-10" />
  <widget name="key_mode" position="8,8" size="685,22" transparent="1" text=" " font="Regular; 15" halign="left" />
  <widget name="img_green" position="26,581" size="35,29" zPosition="2" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/bgreen-fs8.png" transparent="1" alphatest="blend" />
  <widget name="barrapix_arr" position="0,0" size="20,20" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="barrapix_abj" position="0,0" size="20,20" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="barrapix3_arr" position="8,125" size="970,450" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="barrapix3_abj" position="0,0" size="20,20" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="key_ok" position="404,585" size="288,22" transparent="1" font="Regular; 16" />
  <ePixmap name="new ePixmap" position="570,584" size="35,25" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/menu.png" alphatest="blend" transparent="1" />
  <widget name="key_options" position="605,585" size="288,22" transparent="1" font="Regular; 16" />
  <widget name="img_ok" position="370,584" size="35,25" zPosition="2" pixmap="/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/bok-fs8.png" transparent="1" alphatest="blend" />
</screen>)xml";

}  // namespace kvzpy::skins
