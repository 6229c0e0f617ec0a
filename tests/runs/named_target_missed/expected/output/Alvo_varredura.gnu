set term png nocrop enhanced size 1000, 800
set out './output/Alvo_varredura.png'
set encoding utf8
set multiplot layout 2, 1 title 'Varredura de bocal.diametro_garganta: Alvo' noenhanced
set grid
set xlabel 'bocal.diametro_garganta (mm)' noenhanced
set ylabel 'Impulso total (N·s)'
set key off
plot './output/Alvo_varredura.txt' using 1:2 with linespoints pt 7 lw 2 lc rgb '#1f4e9a'
set ylabel 'Pressão máxima (bar)'
set key top right opaque
plot './output/Alvo_varredura.txt' using 1:4 title 'pressão máxima' with linespoints pt 7 lw 2 lc rgb '#b02020', 103.4 title 'limite da câmara (10.34 MPa)' with lines dt 2 lw 2 lc rgb '#000000', 70.0 title 'faixa de projeto (3 a 7 MPa)' with lines dt 3 lw 2 lc rgb '#208020', 30.0 notitle with lines dt 3 lw 2 lc rgb '#208020'
unset multiplot
