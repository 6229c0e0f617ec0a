 set term png nocrop enhanced size 1280, 720
 set out './output/Fendas KNSB_pressao.png'
 set style data lines
 set grid
 set xlabel 't (s)'
 set ylabel 'pressão (bar)'
 set timestamp
plot './output/Fendas KNSB.txt' using 2:5 notitle with lines linetype -1 linewidth 2
