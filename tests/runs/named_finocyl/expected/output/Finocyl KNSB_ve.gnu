 set term png nocrop enhanced size 1280, 720
 set out './output/Finocyl KNSBve.png'
 set style data lines
 set grid
 set xlabel 't (s)'
 set ylabel 'Velocidade de Ejeção (m/s)'
 set yrange [0:*]
 set timestamp
plot './output/Finocyl KNSB.txt' using 2:8 notitle with lines linetype -1 linewidth 2
