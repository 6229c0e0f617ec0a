 set term png nocrop enhanced size 1280, 720
 set out './output/Lua KNSBfm.png'
 set style data lines
 set grid
 set xlabel 't (s)'
 set ylabel 'Fluxo de Massa (g/s)'
 set timestamp
plot './output/Lua KNSB.txt' using 2:7 notitle with lines linetype -1 linewidth 2
