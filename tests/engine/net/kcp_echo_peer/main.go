// An echo peer for the KCP interop test, on xtaci's KCP object over a plain UDP socket: bare
// segments (no encryption, no FEC), the channels' settings. It prints its port, echoes every
// message to whoever sent the last datagram, and stops on "quit" or after 60 s.
package main

import (
	"fmt"
	"net"
	"os"
	"strconv"
	"time"

	"github.com/xtaci/kcp-go"
)

func main() {
	conv, _ := strconv.ParseUint(os.Args[1], 10, 32)
	conn, err := net.ListenUDP("udp", &net.UDPAddr{IP: net.ParseIP("127.0.0.1")})
	if err != nil {
		fmt.Println("error", err)
		os.Exit(1)
	}
	fmt.Println(conn.LocalAddr().(*net.UDPAddr).Port)
	var remote *net.UDPAddr
	k := kcp.NewKCP(uint32(conv), func(buf []byte, size int) {
		if remote != nil {
			conn.WriteToUDP(buf[:size], remote)
		}
	})
	k.SetMtu(1200)
	k.NoDelay(1, 1, 0, 1)
	k.WndSize(32000, 128000)
	datagram := make([]byte, 65536)
	message := make([]byte, 1<<20)
	echoed := 0
	for deadline := time.Now().Add(60 * time.Second); time.Now().Before(deadline); {
		conn.SetReadDeadline(time.Now().Add(time.Millisecond))
		if n, from, err := conn.ReadFromUDP(datagram); err == nil {
			remote = from
			k.Input(datagram[:n], true, false)
		}
		for size := k.PeekSize(); size >= 0; size = k.PeekSize() {
			m := message[:size]
			k.Recv(m)
			if string(m) == "quit" {
				fmt.Println(echoed)
				return
			}
			k.Send(m)
			echoed++
		}
		k.Update()
	}
	fmt.Println("deadline")
	os.Exit(1)
}
