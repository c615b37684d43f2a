<?xml version="1.0" encoding="UTF-8"?>
<!-- Slide text in a small WordprocessingML document as an HTML page: one
     paragraph per text paragraph, the text escaped by the output. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"
    xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
  <xsl:output method="xml" encoding="UTF-8" omit-xml-declaration="yes"/>
  <xsl:template match="/">
    <html>
      <head><meta charset="UTF-8"/></head>
      <body>
        <xsl:for-each select="//a:p | //w:p">
          <p><xsl:for-each select=".//a:t | .//w:t"><xsl:value-of select="."/></xsl:for-each></p>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
