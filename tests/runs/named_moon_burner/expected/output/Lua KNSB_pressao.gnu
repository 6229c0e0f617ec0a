 set term png nocrop enhanced size 1280, 720
 set out './output/Lua KNSB_pressao.png'
 set style data lines
 set grid
 set xlabel 't (s)'
 set ylabel 'pressão (bar)'
 set timestamp
plot './output/Lua KNSB.txt' using 2:5 notitle with lines linetype -1 linewidth 2
