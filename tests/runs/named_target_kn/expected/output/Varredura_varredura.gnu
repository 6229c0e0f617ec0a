set term png nocrop enhanced size 1000, 800
set out './output/Varredura_varredura.png'
set encoding utf8
set multiplot layout 2, 1 title 'Varredura de segmento.1.diametro_alma: Varredura' noenhanced
set grid
set xlabel 'segmento.1.diametro_alma (mm)' noenhanced
set ylabel 'Impulso total (N·s)'
set key off
plot './output/Varredura_varredura.txt' using 1:2 with linespoints pt 7 lw 2 lc rgb '#1f4e9a'
set ylabel 'Pressão máxima (bar)'
set key top right opaque
plot './output/Varredura_varredura.txt' using 1:4 title 'pressão máxima' with linespoints pt 7 lw 2 lc rgb '#b02020', 103.4 title 'limite da câmara (10.34 MPa)' with lines dt 2 lw 2 lc rgb '#000000', 70.0 title 'faixa de projeto (3 a 7 MPa)' with lines dt 3 lw 2 lc rgb '#208020', 30.0 notitle with lines dt 3 lw 2 lc rgb '#208020'
unset multiplot
