// The two skins of the entry details screen and of the news text screen: HD for a 1920-wide
// picture, SD for 1280. The title "%s" is filled in when the class is defined.
#pragma once

namespace kvzpy::skins {

#define KVZ_IMG "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/"
#define KVZ_IMGVK "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/imgvk/"

inline constexpr const char* kDetailsHD = R"xml(<screen name="InfoArchivo" position="center,70" size="1755,915" title="%s">
  <widget name="modo" position="12,0" size="1731,45" backgroundColor="#ffffff" foregroundColor="#000000" text=" " font="RegularHD; 19" noWrap="1" valign="center" />
  <widget name="key_mode" position="12,52" size="1731,33" transparent="1" text=" " font="RegularHD; 15" halign="left" />
  <eLabel name="linea1" position="12,186" size="1731,1" backgroundColor="#00555555" />
  <eLabel name="linea2" position="12,864" size="1731,1" backgroundColor="#00555555" />
  <widget name="respuesta" position="12,187" size="795,675" font="RegularHD; 18" valign="top" halign="left" transparent="1" zPosition="2" />
  <widget name="barrapix_arr" position="0,0" size="30,30" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="barrapix_abj" position="0,0" size="30,30" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="textodescarga" position="825,187" size="930,300" zPosition="13" halign="center" valign="center" font="RegularHD; 22" transparent="1" />
  <widget name="imagen" position="825,187" size="930,522" zPosition="14" transparent="1" alphatest="blend" pixmap=")xml" KVZ_IMG R"xml(hdlogovelfs8.png" />
  <widget name="key_pos" position="825,727" size="450,33" transparent="1" font="RegularHD; 17" halign="left" />
  <ePixmap name="likes" position="1245,729" size="30,30" pixmap=")xml" KVZ_IMG R"xml(vgreen-fs8.png" alphatest="blend" transparent="1" />
  <widget name="key_totg" position="1290,727" size="450,33" transparent="1" font="RegularHD; 17" halign="right" foregroundColor="#0033cc33" />
  <widget name="key_totr" position="1290,770" size="450,33" transparent="1" font="RegularHD; 17" halign="right" foregroundColor="#00cc3333" />
  <widget name="linroj" position="825,769" size="450,7" zPosition="1" backgroundColor="#00aa2222" />
  <widget name="linver" position="825,769" size="450,7" zPosition="2" backgroundColor="#0033cc33" />
  <ePixmap name="boton_red" position="26,876" size="52,37" pixmap=")xml" KVZ_IMG R"xml(hdbred-fs8.png" alphatest="blend" transparent="1" />
  <widget name="key_red" position="77,877" size="300,33" transparent="1" font="RegularHD; 16" />
  <ePixmap name="boton_green" position="300,876" size="52,37" pixmap=")xml" KVZ_IMG R"xml(hdbgreen-fs8.png" alphatest="blend" transparent="1" />
  <widget name="key_green" position="351,877" size="300,33" transparent="1" font="RegularHD; 16" />
  <ePixmap name="boton_yellow" position="660,876" size="52,37" pixmap=")xml" KVZ_IMGVK R"xml(yellowHD.png" alphatest="blend" transparent="1" />
  <widget name="key_yellow" position="711,877" size="300,33" transparent="1" font="RegularHD; 16" />
  <ePixmap name="boton_ok" position="1020,876" size="52,37" pixmap=")xml" KVZ_IMGVK R"xml(okHD.png" alphatest="blend" transparent="1" />
  <widget name="key_ok" position="1071,877" size="300,33" transparent="1" font="RegularHD; 16" />
</screen>)xml";

inline constexpr const char* kDetailsSD = R"xml(<screen name="InfoArchivo" position="center,70" size="1170,610" title="%s">
  <widget name="modo" position="8,0" size="1154,30" backgroundColor="#ffffff" foregroundColor="#000000" text=" " font="Regular; 19" noWrap="1" valign="center" />
  <widget name="key_mode" position="8,35" size="1154,22" transparent="1" text=" " font="Regular; 15" halign="left" />
  <eLabel name="linea1" position="8,124" size="1154,1" backgroundColor="#00555555" />
  <eLabel name="linea2" position="8,576" size="1154,1" backgroundColor="#00555555" />
  <widget name="respuesta" position="8,125" size="530,450" font="Regular; 18" valign="top" halign="left" transparent="1" zPosition="2" />
  <widget name="barrapix_arr" position="0,0" size="20,20" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="barrapix_abj" position="0,0" size="20,20" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="textodescarga" position="550,125" size="620,200" zPosition="13" halign="center" valign="center" font="Regular; 22" transparent="1" />
  <widget name="imagen" position="550,125" size="620,348" zPosition="14" transparent="1" alphatest="blend" pixmap=")xml" KVZ_IMG R"xml(logovelfs8.png" />
  <widget name="key_pos" position="550,485" size="300,22" transparent="1" font="Regular; 17" halign="left" />
  <ePixmap name="likes" position="830,486" size="20,20" pixmap=")xml" KVZ_IMG R"xml(vgreen-fs8.png" alphatest="blend" transparent="1" />
  <widget name="key_totg" position="860,485" size="300,22" transparent="1" font="Regular; 17" halign="right" foregroundColor="#0033cc33" />
  <widget name="key_totr" position="860,513" size="300,22" transparent="1" font="Regular; 17" halign="right" foregroundColor="#00cc3333" />
  <widget name="linroj" position="550,513" size="300,5" zPosition="1" backgroundColor="#00aa2222" />
  <widget name="linver" position="550,513" size="300,5" zPosition="2" backgroundColor="#0033cc33" />
  <ePixmap name="boton_red" position="17,584" size="35,25" pixmap=")xml" KVZ_IMG R"xml(bred-fs8.png" alphatest="blend" transparent="1" />
  <widget name="key_red" position="51,585" size="200,22" transparent="1" font="Regular; 16" />
  <ePixmap name="boton_green" position="200,581" size="35,29" pixmap=")xml" KVZ_IMG R"xml(bgreen-fs8.png" alphatest="blend" transparent="1" />
  <widget name="key_green" position="234,585" size="200,22" transparent="1" font="Regular; 16" />
  <ePixmap name="boton_yellow" position="440,584" size="35,25" pixmap=")xml" KVZ_IMG R"xml(yellow.png" alphatest="blend" transparent="1" />
  <widget name="key_yellow" position="474,585" size="200,22" transparent="1" font="Regular; 16" />
  <ePixmap name="boton_ok" position="680,584" size="35,25" pixmap=")xml" KVZ_IMG R"xml(bok-fs8.png" alphatest="blend" transparent="1" />
  <widget name="key_ok" position="714,585" size="200,22" transparent="1" font="Regular; 16" />
</screen>)xml";

inline constexpr const char* kNewsHD = R"xml(<screen name="InfoArchivo2" position="center,70" size="1500,915" title="%s">
  <widget name="modo" position="12,0" size="1476,45" backgroundColor="#ffffff" foregroundColor="#000000" text=" " font="RegularHD; 19" noWrap="1" valign="center" />
  <ePixmap name="logo" position="1188,52" size="300,126" pixmap=")xml" KVZ_IMG R"xml(hdlogovelfs8.png" alphatest="blend" zPosition="-10" />
  <eLabel name="linea1" position="12,186" size="1476,1" backgroundColor="#00555555" />
  <eLabel name="linea2" position="12,864" size="1476,1" backgroundColor="#00555555" />
  <widget name="respuesta" position="12,187" size="1455,675" font="RegularHD; 18" valign="top" halign="left" transparent="1" zPosition="2" />
  <widget name="barrapix_arr" position="0,0" size="30,30" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="barrapix_abj" position="0,0" size="30,30" zPosition="19" alphatest="blend" transparent="1" />
  <ePixmap name="boton_ok" position="26,876" size="52,37" pixmap=")xml" KVZ_IMGVK R"xml(okHD.png" alphatest="blend" transparent="1" />
  <widget name="key_mode" position="77,877" size="432,33" transparent="1" font="RegularHD; 16" />
  <widget name="img_yellow" position="555,876" size="52,37" zPosition="2" pixmap=")xml" KVZ_IMGVK R"xml(yellowHD.png" transparent="1" alphatest="blend" />
  <widget name="key_red" position="606,877" size="432,33" transparent="1" font="RegularHD; 16" />
</screen>)xml";

inline constexpr const char* kNewsSD = R"xml(<screen name="InfoArchivo2" position="center,70" size="1000,610" title="%s">
  <widget name="modo" position="8,0" size="984,30" backgroundColor="#ffffff" foregroundColor="#000000" text=" " font="Regular; 19" noWrap="1" valign="center" />
  <ePixmap name="logo" position="792,35" size="200,84" pixmap=")xml" KVZ_IMG R"xml(logovelfs8.png" alphatest="blend" zPosition="-10" />
  <eLabel name="linea1" position="8,124" size="984,1" backgroundColor="#00555555" />
  <eLabel name="linea2" position="8,576" size="984,1" backgroundColor="#00555555" />
  <widget name="respuesta" position="8,125" size="970,450" font="Regular; 18" valign="top" halign="left" transparent="1" zPosition="2" />
  <widget name="barrapix_arr" position="0,0" size="20,20" zPosition="19" alphatest="blend" transparent="1" />
  <widget name="barrapix_abj" position="0,0" size="20,20" zPosition="19" alphatest="blend" transparent="1" />
  <ePixmap name="boton_ok" position="17,584" size="35,25" pixmap=")xml" KVZ_IMG R"xml(bok-fs8.png" alphatest="blend" transparent="1" />
  <widget name="key_mode" position="51,585" size="288,22" transparent="1" font="Regular; 16" />
  <widget name="img_yellow" position="370,584" size="35,25" zPosition="2" pixmap=")xml" KVZ_IMG R"xml(yellow.png" transparent="1" alphatest="blend" />
  <widget name="key_red" position="404,585" size="288,22" transparent="1" font="Regular; 16" />
</screen>)xml";

#undef KVZ_IMG
#undef KVZ_IMGVK

}  // namespace kvzpy::skins
