// The dialect's built-in keyword text, compiled into the program, and the
// keyword list built from it.

#include "analysis/dialect_keywords.h"

namespace zp {

// Holds the reserved words as one constant text and turns it into a keyword list in two forms: one
// lower-cased string, and the separate words cut from it. The lists are picked by line number, so
// an added or dropped line end would shift which lines are read as words. Each list begins and
// ends with a space, which keeps "yellow" and "auto" apart where two lists are joined. Adjacent
// literals join with no gap, so "bezi" and "er" form one word, and a word added at a seam needs
// its own space.
const char builtin_keyword_text[] =
    "5.05.03"
    "\r\n"
    "mmdeviceoptions 01011011"
    "\r\n"
    "   abs abs( acos acos( adc and arc as asc asc( asin asin( atn atn( autosave backlight bezi"
    "er bin bin$ bin$( blit blit box camera case cfunction chdir chr chr$ chr$( cint cint( circ"
    "le clear clocktrim close cls color colour const continue cos cos( cpu csub ctrlval ctrlval"
    "( cwd cwd$ dac data date date$ datetime$( day$( definefont deg deg( dht22 dim dir dir$ dir"
    "$( distance distance( do ds18b20 ds18b20( edit else elseif end endif eof eof( epoch( erase"
    " error eval eval( exit exp exp( fft files fix fix( font for function getscanline getscanli"
    "ne( gosub goto gps( gui hex hex$ hex$( humid i2c i2c2 if inkey inkey$ input input$ input$("
    " instr instr( int int( ir ireturn json$( keypad kill lcase lcase$ lcase$( lcd lcompare( le"
    "ft left$ left$( len len( let lgetstr$( library line linstr( list llen( load loc loc( local"
    " lof lof( log log( longstring loop max max( memory mid mid$ mid$( min min( mkdir mm.device"
    " mm.device$ mm.errmsg mm.errmsg$ mm.errno mm.fontheight mm.fontwidth mm.hpos mm.hres mm.i2"
    "c mm.onewire mm.persist mm.ver mm.vpos mm.vres mm.watchdog mod movement( msgbox msgbox( na"
    "me new next not oct oct$ oct$( on onewire open option or owsearch( page pause peek peek( p"
    "i pin pin( pixel pixel( play poke port port( pos print pulse pulsin pulsin( pwm rad rad( r"
    "andomize rbox read refresh rem restore return rgb rgb( right right$ right$( rmdir rnd rnd("
    " rtc run save seek select sensorfusion servo servo setpin settick sgn sgn( sin sin( space "
    "space$ space$( spc spc( spi spi( spi2 spi2( spi3 spi3( sprite sprite( sqr sqr( start stati"
    "c step str str$ str$( string string$ string$( sub tab tab( tan tan( tempr tempr( text then"
    " time time$ timer to touch touch( trace triangle triangle troff tron tts ucase ucase$ ucas"
    "e$( until val val( var watchdog wend while ws2812 xmodem xor   "
    "\r\n"
    "\r\n"
    " #gps abort ain all altitude append area autorefresh autorun bargauge base baudrate bcolou"
    "r beep bitmap black blue break brown button byte c16 c20 c40 c8 calibrate calibrate cancel"
    " caption capture cfunaddr checkbox cin cmd colorcode colourcode concat copy cyan default d"
    "elete din disable disable display displaybox dop dout enable explicit fcolour file fin fla"
    "c flashpages float frame frequency gauge geoid getreg gettime gps gray green hide hide ign"
    "ore ili9341_16 ili9841 image init intb integer interrupt interrupt inth intl inverse is ke"
    "y latitude lcdpanel led longitude lower magenta magnitude move nointerrupt none numberbox "
    "oc off oout phase progmem pulldown pullup pullup radio red redraw register replace reset r"
    "estart resume satellites scrollh scrollr scrollv search send serial setreg settime setup s"
    "how show skip slave sleep speed spinbox ssd1963_5_16 ssd1963_5_640 ssd1963_5_buff ssd1963_"
    "7_16 ssd1963_7_640 ssd1963_7_buff ssd1963_8_16 ssd1963_8_640 ssd1963_8_buff startline stop"
    " switch test textbox title tone track trigger trim upper usbkeyboard valid varaddr vartbl "
    "vcc volume wav white word write write yellow "
    "\r\n"
    "\r\n"
    " auto be console controls down echo es fr gr ili9163 ili9341 invert it keyboard landscape "
    "lastref lastx lasty length noconsole noecho noinvert portrait pu ref rl rlandscape rp rpor"
    "trait sdcard ssd1963_4 ssd1963_5 ssd1963_5a ssd1963_7 ssd1963_7a ssd1963_8 st7735 uk up us"
    " "
    "\r\n"
    "\r\n";

keyword_list build_keyword_list() {
    std::string_view raw(builtin_keyword_text);
    // Widens one byte to one character, which is right only while the keyword text stays ASCII.
    text all(raw.begin(), raw.end());
    // The lists are cut at LF alone, so a CR left in would end each one. After "xor   " it would
    // stand between spaces, and the loop below would enter it as a word.
    all = remove_all(all, u"\r");
    keyword_list list;
    // Of its nine lines, 3, 5 and 7 are the three word lists; line 1 is a
    // version label, line 2 a setting of the editor's, and the rest are empty.
    list.spaced = lower(field(all, 3, u"\n") + field(all, 5, u"\n") + field(all, 7, u"\n"));
    // Only a space ends a word, so "str", "str$" and "str$(" become three different entries. The
    // text starts with three spaces: begin steps over 0, 1 and 2 with nothing to add, then 3 to 6
    // gives "abs" and begin moves to 7 for "abs(".
    for (std::size_t begin = 0; begin < list.spaced.size();) {
        std::size_t end = list.spaced.find(u' ', begin);
        // A last word with no space after it runs to the end of the string; begin then passes the
        // size and the loop stops.
        if (end == text::npos) end = list.spaced.size();
        if (end > begin) list.entries.emplace(list.spaced.substr(begin, end - begin));
        begin = end + 1;
    }
    return list;
}

}  // namespace zp
