 set term png nocrop enhanced size 1280, 720
 set out './output/Lua KNSBve.png'
 set style data lines
 set grid
 set xlabel 't (s)'
 set ylabel 'Velocidade de Ejeção (m/s)'
 set timestamp
plot './output/Lua KNSB.txt' using 2:8 notitle with lines linetype -1 linewidth 2
