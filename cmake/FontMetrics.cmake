# Makes the font metric files a print to a PostScript file measures its text with: wx reads
# the widths of the standard PostScript fonts from files of fixed names (Helv.afm for
# Helvetica...), and takes a rough guess, which it reports on the standard error, when there
# are none. They are made from the system's metric-compatible URW fonts (fonts-urw-base35),
# whose files give no descender: it is put in from the letter p, as the PostScript fonts'
# own metrics define it.
#
#   cmake -DSOURCE=<folder of the URW .afm files> -DOUTPUT=<folder> -P FontMetrics.cmake
cmake_minimum_required(VERSION 3.20)

# wx's name, then the URW font of the same metrics.
set(fonts
  Helv NimbusSans-Regular
  HelvO NimbusSans-Italic
  HelvBo NimbusSans-Bold
  HelvBoO NimbusSans-BoldItalic
  Cour NimbusMonoPS-Regular
  CourO NimbusMonoPS-Italic
  CourBo NimbusMonoPS-Bold
  CourBoO NimbusMonoPS-BoldItalic
  TimesRo NimbusRoman-Regular
  TimesO NimbusRoman-Italic
  TimesBo NimbusRoman-Bold
  TimesBoO NimbusRoman-BoldItalic
  Zapf Z003-MediumItalic)

file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
list(LENGTH fonts count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET fonts ${i} name)
  list(GET fonts ${j} urw)
  set(from "${SOURCE}/${urw}.afm")
  if(NOT EXISTS "${from}")
    message(WARNING "${from} is missing (fonts-urw-base35): prints to a file measure "
                    "${name} text roughly")
    continue()
  endif()
  file(READ "${from}" text)
  string(REGEX MATCH "\nC 112 ; WX [0-9]+ ; N p ; B -?[0-9]+ (-?[0-9]+)" p "${text}")
  if(p)
    string(REGEX REPLACE "\nDescender -?[0-9]+" "\nDescender ${CMAKE_MATCH_1}" text "${text}")
  endif()
  file(WRITE "${OUTPUT}/${name}.afm" "${text}")
endforeach()
