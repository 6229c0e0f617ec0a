 set term png nocrop enhanced size 1280, 720
 set out './output/Fendas KNSB_forca.png'
 set style data lines
 set grid
 set xlabel 't (s)'
 set ylabel 'F (N)'
 set timestamp
plot './output/Fendas KNSB.txt' using 2:3 notitle with lines linetype -1 linewidth 2
