set term png nocrop enhanced size 640, 610 font ',11'
set out './output/Lua KNSB_secao.png'
set encoding utf8
set multiplot title 'Lua KNSB' font ',16' noenhanced
set xlabel 'mm'
set ylabel 'mm'
set tics font ',9'
unset object
set lmargin at screen 0.1000
set rmargin at screen 0.8200
set tmargin at screen 0.8446
set bmargin at screen 0.0918
set size ratio -1
set key at screen 0.8350, 0.8446 top left vertical Left reverse title 'x (mm)' font ',9' samplen 2
set title 'segmento 1: "lua", web 23.00 mm' noenhanced
set xrange [-18.900:18.900]
set yrange [-18.900:18.900]
set object 1 circle at first 0, first 0 size first 18.0000 fillcolor rgb '#efe3c2' fillstyle solid 1.0 border linecolor rgb '#303030' linewidth 2 behind
plot './output/Lua KNSB_secao.txt' index 10 notitle with filledcurves closed fillcolor rgb '#ffffff' fillstyle solid 1.0 noborder, './output/Lua KNSB_secao.txt' index 0 title '0.00' with lines linewidth 2 linecolor rgb '#1a3d8f', './output/Lua KNSB_secao.txt' index 1 title '2.30' with lines linewidth 2 linecolor rgb '#3a388f', './output/Lua KNSB_secao.txt' index 2 title '4.60' with lines linewidth 2 linecolor rgb '#5b328e', './output/Lua KNSB_secao.txt' index 3 title '6.90' with lines linewidth 2 linecolor rgb '#7b2d8e', './output/Lua KNSB_secao.txt' index 4 title '9.20' with lines linewidth 2 linecolor rgb '#92316d', './output/Lua KNSB_secao.txt' index 5 title '11.50' with lines linewidth 2 linecolor rgb '#a9354c', './output/Lua KNSB_secao.txt' index 6 title '13.80' with lines linewidth 2 linecolor rgb '#c0392b', './output/Lua KNSB_secao.txt' index 7 title '16.10' with lines linewidth 2 linecolor rgb '#cd5028', './output/Lua KNSB_secao.txt' index 8 title '18.40' with lines linewidth 2 linecolor rgb '#d96725', './output/Lua KNSB_secao.txt' index 9 title '20.70' with lines linewidth 2 linecolor rgb '#e67e22'
unset multiplot
