-- The server database and the account the workstations log in with, run once on the
-- MariaDB server by its administrator: sudo mariadb < server-setup.sql
-- Choose the password first (a ' or a \ in it is written twice). '%' lets the account
-- connect from any host; a network such as '192.168.1.%' narrows it (in both statements).
SET NAMES utf8mb4;
CREATE DATABASE quibrix CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
CREATE USER 'quibrix'@'%' IDENTIFIED BY 'mot de passe à choisir';
GRANT ALL PRIVILEGES ON quibrix.* TO 'quibrix'@'%';
