 set term png nocrop enhanced size 1280, 720
 set out './output/Finocyl KNSB_Kn.png'
 set style data lines
 set grid
 set xlabel 't (s)'
 set ylabel 'Kn (adim)'
 set timestamp
plot './output/Finocyl KNSB.txt' using 2:6 notitle with lines linetype -1 linewidth 2
