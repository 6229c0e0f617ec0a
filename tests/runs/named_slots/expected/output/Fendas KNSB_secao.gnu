set term png nocrop enhanced size 1920, 610 font ',11'
set out './output/Fendas KNSB_secao.png'
set encoding utf8
set multiplot title 'Fendas KNSB' font ',16' noenhanced
set xlabel 'mm'
set ylabel 'mm'
set tics font ',9'
unset object
set lmargin at screen 0.0333
set rmargin at screen 0.2733
set tmargin at screen 0.8446
set bmargin at screen 0.0918
set size ratio -1
set key at screen 0.2783, 0.8446 top left vertical Left reverse title 'x (mm)' font ',9' samplen 2
set title 'segmentos 1 e 2: "fenda_c", web 19.50 mm' noenhanced
set xrange [-23.100:23.100]
set yrange [-23.100:23.100]
set object 1 circle at first 0, first 0 size first 22.0000 fillcolor rgb '#efe3c2' fillstyle solid 1.0 border linecolor rgb '#303030' linewidth 2 behind
plot './output/Fendas KNSB_secao.txt' index 30 notitle with filledcurves closed fillcolor rgb '#ffffff' fillstyle solid 1.0 noborder, './output/Fendas KNSB_secao.txt' index 0 title '0.00' with lines linewidth 2 linecolor rgb '#1a3d8f', './output/Fendas KNSB_secao.txt' index 1 title '1.95' with lines linewidth 2 linecolor rgb '#3a388f', './output/Fendas KNSB_secao.txt' index 2 title '3.90' with lines linewidth 2 linecolor rgb '#5b328e', './output/Fendas KNSB_secao.txt' index 3 title '5.85' with lines linewidth 2 linecolor rgb '#7b2d8e', './output/Fendas KNSB_secao.txt' index 4 title '7.80' with lines linewidth 2 linecolor rgb '#92316d', './output/Fendas KNSB_secao.txt' index 5 title '9.75' with lines linewidth 2 linecolor rgb '#a9354c', './output/Fendas KNSB_secao.txt' index 6 title '11.70' with lines linewidth 2 linecolor rgb '#c0392b', './output/Fendas KNSB_secao.txt' index 7 title '13.65' with lines linewidth 2 linecolor rgb '#cd5028', './output/Fendas KNSB_secao.txt' index 8 title '15.60' with lines linewidth 2 linecolor rgb '#d96725', './output/Fendas KNSB_secao.txt' index 9 title '17.55' with lines linewidth 2 linecolor rgb '#e67e22'
unset object
set lmargin at screen 0.3667
set rmargin at screen 0.6067
set tmargin at screen 0.8446
set bmargin at screen 0.0918
set size ratio -1
set key at screen 0.6117, 0.8446 top left vertical Left reverse title 'x (mm)' font ',9' samplen 2
set title 'segmento 3: "d", web 20.00 mm' noenhanced
set xrange [-23.100:23.100]
set yrange [-23.100:23.100]
set object 1 circle at first 0, first 0 size first 22.0000 fillcolor rgb '#efe3c2' fillstyle solid 1.0 border linecolor rgb '#303030' linewidth 2 behind
plot './output/Fendas KNSB_secao.txt' index 31 notitle with filledcurves closed fillcolor rgb '#ffffff' fillstyle solid 1.0 noborder, './output/Fendas KNSB_secao.txt' index 10 title '0.00' with lines linewidth 2 linecolor rgb '#1a3d8f', './output/Fendas KNSB_secao.txt' index 11 title '2.00' with lines linewidth 2 linecolor rgb '#3a388f', './output/Fendas KNSB_secao.txt' index 12 title '4.00' with lines linewidth 2 linecolor rgb '#5b328e', './output/Fendas KNSB_secao.txt' index 13 title '6.00' with lines linewidth 2 linecolor rgb '#7b2d8e', './output/Fendas KNSB_secao.txt' index 14 title '8.00' with lines linewidth 2 linecolor rgb '#92316d', './output/Fendas KNSB_secao.txt' index 15 title '10.00' with lines linewidth 2 linecolor rgb '#a9354c', './output/Fendas KNSB_secao.txt' index 16 title '12.00' with lines linewidth 2 linecolor rgb '#c0392b', './output/Fendas KNSB_secao.txt' index 17 title '14.00' with lines linewidth 2 linecolor rgb '#cd5028', './output/Fendas KNSB_secao.txt' index 18 title '16.00' with lines linewidth 2 linecolor rgb '#d96725', './output/Fendas KNSB_secao.txt' index 19 title '18.00' with lines linewidth 2 linecolor rgb '#e67e22'
unset object
set lmargin at screen 0.7000
set rmargin at screen 0.9400
set tmargin at screen 0.8446
set bmargin at screen 0.0918
set size ratio -1
set key at screen 0.9450, 0.8446 top left vertical Left reverse title 'x (mm)' font ',9' samplen 2
set title 'segmento 4: "contorno", web 16.70 mm' noenhanced
set xrange [-23.100:23.100]
set yrange [-23.100:23.100]
set object 1 circle at first 0, first 0 size first 22.0000 fillcolor rgb '#efe3c2' fillstyle solid 1.0 border linecolor rgb '#303030' linewidth 2 behind
plot './output/Fendas KNSB_secao.txt' index 32 notitle with filledcurves closed fillcolor rgb '#ffffff' fillstyle solid 1.0 noborder, './output/Fendas KNSB_secao.txt' index 20 title '0.00' with lines linewidth 2 linecolor rgb '#1a3d8f', './output/Fendas KNSB_secao.txt' index 21 title '1.67' with lines linewidth 2 linecolor rgb '#3a388f', './output/Fendas KNSB_secao.txt' index 22 title '3.34' with lines linewidth 2 linecolor rgb '#5b328e', './output/Fendas KNSB_secao.txt' index 23 title '5.01' with lines linewidth 2 linecolor rgb '#7b2d8e', './output/Fendas KNSB_secao.txt' index 24 title '6.68' with lines linewidth 2 linecolor rgb '#92316d', './output/Fendas KNSB_secao.txt' index 25 title '8.35' with lines linewidth 2 linecolor rgb '#a9354c', './output/Fendas KNSB_secao.txt' index 26 title '10.02' with lines linewidth 2 linecolor rgb '#c0392b', './output/Fendas KNSB_secao.txt' index 27 title '11.69' with lines linewidth 2 linecolor rgb '#cd5028', './output/Fendas KNSB_secao.txt' index 28 title '13.36' with lines linewidth 2 linecolor rgb '#d96725', './output/Fendas KNSB_secao.txt' index 29 title '15.03' with lines linewidth 2 linecolor rgb '#e67e22'
unset multiplot
