set term png nocrop enhanced size 1280, 720
set out './output/Cilindro_resumo.png'
set encoding utf8
set label 'Cilindro' at screen 0.500, 0.950 center font ',20' noenhanced
set label 'F26 (classe e empuxo médio da queima NFPA 1125)' at screen 0.500, 0.895 center font ',16' noenhanced
set object 1 rectangle from screen 0.700, 0.283 to screen 0.985, 0.840 behind fillcolor rgb '#f4f4f4' fillstyle solid 1.0 border linecolor rgb '#808080'
set label 'Impulso total' at screen 0.712, 0.795 left noenhanced
set label '48.17 N·s' at screen 0.973, 0.795 right noenhanced
set label 'Classe' at screen 0.712, 0.757 left noenhanced
set label 'F' at screen 0.973, 0.757 right noenhanced
set label 'Empuxo médio (toda a execução)' at screen 0.712, 0.719 left noenhanced
set label '15.34 N' at screen 0.973, 0.719 right noenhanced
set label 'Empuxo máximo' at screen 0.712, 0.681 left noenhanced
set label '71.18 N' at screen 0.973, 0.681 right noenhanced
set label 'Tempo de queima total' at screen 0.712, 0.643 left noenhanced
set label '3.139 s' at screen 0.973, 0.643 right noenhanced
set label 'Pressão máxima (absoluta)' at screen 0.712, 0.605 left noenhanced
set label '5.85 bar' at screen 0.973, 0.605 right noenhanced
set label 'Isp (massa embarcada)' at screen 0.712, 0.567 left noenhanced
set label '49.6 s' at screen 0.973, 0.567 right noenhanced
set label 'Kn inicial / máx.' at screen 0.712, 0.529 left noenhanced
set label '79 / 79' at screen 0.973, 0.529 right noenhanced
set label 'Alma/garganta inicial' at screen 0.712, 0.491 left noenhanced
set label '-' at screen 0.973, 0.491 right noenhanced
set label 'Fluxo máx. na alma' at screen 0.712, 0.453 left noenhanced
set label '-' at screen 0.973, 0.453 right noenhanced
set label 'Avisos de projeto:' at screen 0.712, 0.395 left font ',13' noenhanced
set label '• Pressão sem solução em 234 passos da' at screen 0.712, 0.359 left noenhanced
set label '  queima, o primeiro em 2.9040 s' at screen 0.712, 0.323 left noenhanced
set lmargin at screen 0.08
set rmargin at screen 0.62
set tmargin at screen 0.840
set bmargin at screen 0.130
set grid
set key at screen 0.35, 0.03 center bottom horizontal
set xlabel 't (s)'
set ylabel 'Empuxo (N)'
set y2label 'Pressão absoluta na câmara (bar)' textcolor rgb '#c0392b'
set ytics nomirror
set y2tics textcolor rgb '#c0392b'
set yrange [0:*]
set y2range [0:*]
plot './output/Cilindro.txt' using 2:3 axes x1y1 title 'Empuxo' with lines linetype -1 linewidth 2, './output/Cilindro.txt' using 2:5 axes x1y2 title 'Pressão' with lines linewidth 2 linecolor rgb '#c0392b'
