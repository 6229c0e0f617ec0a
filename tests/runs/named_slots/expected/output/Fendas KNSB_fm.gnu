 set term png nocrop enhanced size 1280, 720
 set out './output/Fendas KNSBfm.png'
 set style data lines
 set grid
 set xlabel 't (s)'
 set ylabel 'Fluxo de Massa (g/s)'
 set timestamp
plot './output/Fendas KNSB.txt' using 2:7 notitle with lines linetype -1 linewidth 2
